#include "view3d/importguard.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Deflate never turns one byte into more than 1032.
constexpr uint64_t MaxDeflateRatio = 1032;
// Real files nest a handful of levels; the FBX and JSON parsers recurse once per level and
// run a worker thread's stack dry somewhere in the tens of thousands.
constexpr size_t MaxFbxDepth = 64;
constexpr int MaxJsonDepth = 128;
// The PLY reader loops over its header until "end_header"; headers are a few hundred bytes.
constexpr size_t MaxPlyHeader = 1 << 20;
// Material libraries are text of a few kilobytes; only their start is read.
constexpr qint64 MaxMaterialLibrary = 16 << 20;

struct Bytes
{
    const char *data;
    size_t size;

    bool startsWithNoCase(const char *prefix) const
    {
        const size_t n = std::strlen(prefix);
        return size >= n && qstrnicmp(data, prefix, uint(n)) == 0;
    }
    uint32_t le32(size_t at) const
    {
        uint32_t v = 0;
        if (at + 4 <= size)
            std::memcpy(&v, data + at, 4);
        return v;
    }
    uint64_t le64(size_t at) const
    {
        uint64_t v = 0;
        if (at + 8 <= size)
            std::memcpy(&v, data + at, 8);
        return v;
    }
};

// a * b, or UINT64_MAX when that does not fit.
uint64_t product(uint64_t a, uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

uint64_t sum(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

QString tooLarge(const char *format, uint64_t need, size_t have)
{
    return QStringLiteral("%1 declares data of at least %2 bytes but the file holds %3")
        .arg(QLatin1String(format))
        .arg(need == UINT64_MAX ? QStringLiteral("2^64") : QString::number(need))
        .arg(qulonglong(have));
}

// A file a model names (material library, buffer, picture): opening a pipe or a device
// blocks or never ends. A missing file is the importer's to report.
QString referenceProblem(const QDir &directory, const QByteArray &name)
{
    const QByteArray trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QFileInfo info(directory, QString::fromUtf8(trimmed));
    if (info.exists() && !info.isFile())
        return QStringLiteral("the model names \"%1\", which is not a regular file")
            .arg(QString::fromUtf8(trimmed));
    return {};
}

// Bytes one value of a PLY type takes in binary; 0 for a name that is not a type.
uint64_t plyTypeSize(const QByteArray &type)
{
    static const std::pair<const char *, uint64_t> sizes[] = {
        {"char", 1},  {"uchar", 1},   {"int8", 1},   {"uint8", 1},  {"short", 2}, {"ushort", 2},
        {"int16", 2}, {"uint16", 2},  {"int", 4},    {"uint", 4},   {"int32", 4}, {"uint32", 4},
        {"float", 4}, {"float32", 4}, {"double", 8}, {"float64", 8}};
    for (const auto &s : sizes)
        if (type == s.first)
            return s.second;
    return 0;
}

// What a PLY header declares, taken line by line.
class PlyHeader
{
public:
    // A reason when the line cannot be part of a real header. The reader skips lines it does
    // not know and takes the first element or property of a name where several share it;
    // headers mixing those make it read and write past its arrays. Real headers hold only
    // these lines, each element and each of its properties named once.
    QString add(const QList<QByteArray> &words)
    {
        const QByteArray &keyword = words.first();
        if (keyword == "format" && words.size() > 1) {
            m_binary = words[1].startsWith("binary");
        } else if (keyword == "element") {
            bool ok = words.size() == 3 && !m_elementNames.contains(words[1]);
            const qulonglong count = ok ? words[2].toULongLong(&ok) : 0;
            if (!ok)
                return QStringLiteral("PLY element line is malformed or repeated");
            m_elementNames.insert(words[1]);
            m_propertyNames.clear();
            m_elements.push_back({count, 0, 0});
        } else if (keyword == "property" && !m_elements.empty()) {
            const bool list = words.size() > 1 && words[1] == "list";
            const uint64_t size = plyTypeSize(words.value(list ? 2 : 1));
            if (words.size() != (list ? 5 : 3) || size == 0 ||
                (list && plyTypeSize(words[3]) == 0) || m_propertyNames.contains(words.last()))
                return QStringLiteral("PLY property line is malformed or repeated");
            m_propertyNames.insert(words.last());
            // A list may be empty: only its length is certain to be there.
            m_elements.back().binaryBytes += size;
            ++m_elements.back().properties;
        } else if (!(keyword.isEmpty() || keyword == "comment" || keyword == "obj_info" ||
                     (keyword == "ply" && words.size() == 1))) {
            return QStringLiteral("PLY header holds a line that is not part of a header");
        }
        return {};
    }

    bool isBinary() const { return m_binary; }

    // The fewest bytes the declared elements take.
    uint64_t minimalBody() const
    {
        uint64_t need = 0;
        for (const Element &e : m_elements) {
            // An ASCII value takes a digit and a separator. Every instance costs the reader a
            // record, so one without properties is charged a byte.
            const uint64_t each =
                std::max<uint64_t>(1, m_binary ? e.binaryBytes : 2 * e.properties);
            need = sum(need, product(e.count, each));
        }
        return need;
    }

private:
    struct Element
    {
        uint64_t count;
        uint64_t binaryBytes; // smallest binary instance
        uint64_t properties;
    };
    std::vector<Element> m_elements;
    QSet<QByteArray> m_elementNames, m_propertyNames;
    bool m_binary = false;
};

QString plyProblem(Bytes b)
{
    PlyHeader header;
    size_t pos = 0;
    const size_t limit = std::min(b.size, MaxPlyHeader);
    for (;;) {
        if (pos >= limit)
            return b.size > MaxPlyHeader
                       ? QStringLiteral("PLY header is longer than %1 bytes").arg(MaxPlyHeader)
                       : QStringLiteral("PLY header has no end_header line");
        size_t eol = pos;
        while (eol < b.size && b.data[eol] != '\n')
            ++eol;
        QByteArray line(b.data + pos, int(eol - pos));
        pos = eol + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // The reader splits lines and words differently from us on control characters (a
        // stray carriage return or NUL shifts where it thinks the binary data starts, and it
        // then reads out of bounds); headers are plain text.
        if (std::any_of(line.cbegin(), line.cend(),
                        [](char c) { return uchar(c) < 0x20 && c != '\t'; }))
            return QStringLiteral("PLY header holds control characters");
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.first() == "end_header")
            break;
        const QString problem = header.add(words);
        if (!problem.isEmpty())
            return problem;
    }
    const size_t body = pos <= b.size ? b.size - pos : 0;
    const uint64_t need = header.minimalBody();
    // The last ASCII line may lack its line end.
    if (need > sum(body, header.isBinary() ? 0 : 1))
        return tooLarge("PLY header", need, body);
    return {};
}

// Whether the PLY reader parses a header from these bytes: its first line must start with
// "ply". A first byte that ends a line (CR, LF, form feed or NUL) makes the reader skip past
// the first LF; further line ends are taken here too, so this answers yes wherever it does.
bool plyReaderMayRead(Bytes b)
{
    auto endsLine = [](char c) { return c == '\r' || c == '\n' || c == '\f' || c == '\0'; };
    size_t pos = 0;
    if (b.size > 0 && endsLine(b.data[0])) {
        const void *lf = std::memchr(b.data, '\n', b.size);
        if (!lf)
            return false;
        pos = size_t(static_cast<const char *>(lf) - b.data) + 1;
        while (pos < b.size && endsLine(b.data[pos]))
            ++pos;
    }
    return Bytes{b.data + pos, b.size - pos}.startsWithNoCase("ply");
}

size_t skipSpaceAndComments(Bytes b, size_t pos)
{
    while (pos < b.size) {
        const char c = b.data[pos];
        if (c == '#') {
            while (pos < b.size && b.data[pos] != '\n')
                ++pos;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
        } else {
            break;
        }
    }
    return pos;
}

bool readDecimal(Bytes b, size_t *pos, uint64_t *value)
{
    *pos = skipSpaceAndComments(b, *pos);
    const size_t start = *pos;
    uint64_t v = 0;
    while (*pos < b.size && b.data[*pos] >= '0' && b.data[*pos] <= '9')
        v = sum(product(v, 10), uint64_t(b.data[(*pos)++] - '0'));
    *value = v;
    return *pos > start;
}

QString offProblem(Bytes b)
{
    size_t pos = skipSpaceAndComments(b, 0);
    const size_t start = pos;
    while (pos < b.size && !std::isspace(static_cast<unsigned char>(b.data[pos])))
        ++pos;
    const QByteArray keyword = QByteArray(b.data + start, int(pos - start)).toUpper();
    if (!keyword.endsWith("OFF"))
        return {};
    // Vertex lines hold three numbers, "4OFF" four. "nOFF" puts a dimension before the
    // counts and cannot be told from "NOFF" once case is ignored: assume one-number lines.
    const uint64_t vertexBytes = keyword.startsWith('N') ? 2 : keyword.contains('4') ? 8 : 6;
    uint64_t vertices = 0, faces = 0;
    if (!readDecimal(b, &pos, &vertices) || !readDecimal(b, &pos, &faces))
        return {};
    const size_t body = b.size - pos;
    // A face line holds at least its vertex count.
    const uint64_t need = sum(product(vertices, vertexBytes), product(faces, 2));
    if (need > sum(body, 1))
        return tooLarge("OFF header", need, body);
    return {};
}

// The reader takes a file as binary when 84 + 50 x triangles equals its size in 32-bit
// arithmetic, so a count chosen to wrap around passes for a tiny file.
QString stlProblem(Bytes b, bool *isBinary)
{
    *isBinary = false;
    if (b.size < 84)
        return {};
    const uint32_t triangles = b.le32(80);
    if (uint32_t(triangles * 50u + 84u) != uint32_t(b.size))
        return {};
    *isBinary = true;
    const uint64_t need = 84 + 50 * uint64_t(triangles);
    if (need != b.size)
        return tooLarge("binary STL triangle count", need, b.size);
    return {};
}

QString fbxArrayProblem(Bytes b, size_t at, char type)
{
    const uint64_t count = b.le32(at), encoding = b.le32(at + 4), stored = b.le32(at + 8);
    const uint64_t element = (type == 'd' || type == 'l') ? 8 : (type == 'b' ? 1 : 4);
    const uint64_t bytes = count * element;
    if (encoding == 0 && bytes != stored)
        return QStringLiteral("FBX array of %1 bytes is stored in %2").arg(bytes).arg(stored);
    if (encoding == 1 && bytes > stored * MaxDeflateRatio + 64)
        return tooLarge("FBX compressed array", bytes, size_t(stored));
    return {};
}

// Bytes a scalar property takes after its type code; 0 for any other type.
size_t fbxScalarBytes(char type)
{
    switch (type) {
    case 'C':
        return 1;
    case 'Y':
        return 2;
    case 'I':
    case 'F':
        return 4;
    case 'D':
    case 'L':
        return 8;
    default:
        return 0;
    }
}

// The property list of one node, from first up to end.
QString fbxPropertiesProblem(Bytes b, size_t p, size_t end, uint64_t count)
{
    for (uint64_t i = 0; i < count && p < end; ++i) {
        const char type = b.data[p++];
        if (const size_t scalar = fbxScalarBytes(type)) {
            p += scalar;
        } else if (type == 'S' || type == 'R') {
            p += 4 + size_t(b.le32(p));
        } else if (type == 'f' || type == 'd' || type == 'l' || type == 'i' || type == 'b') {
            if (p + 12 > end)
                return {};
            const QString problem = fbxArrayProblem(b, p, type);
            if (!problem.isEmpty())
                return problem;
            p += 12 + size_t(b.le32(p + 8));
        } else {
            return {}; // unknown to us and to the reader, which stops there
        }
    }
    return {};
}

// Walks the node records (headers and property lists only). Records that do not fit are left
// to the reader, which refuses them quickly.
QString fbxBinaryProblem(Bytes b)
{
    const uint32_t version = b.le32(23);
    const bool wide = version >= 7500;
    const size_t header = wide ? 25 : 13;
    std::vector<uint64_t> parents; // end offsets of the nodes being walked
    size_t pos = 27;
    for (;;) {
        const uint64_t limit = parents.empty() ? b.size : parents.back();
        const uint64_t end = pos + header > limit ? 0 : wide ? b.le64(pos) : b.le32(pos);
        // A null record (or no room for one) closes the enclosing node's list of children.
        if (end == 0) {
            if (parents.empty())
                return {};
            pos = size_t(parents.back());
            parents.pop_back();
            continue;
        }
        const uint64_t properties = wide ? b.le64(pos + 8) : b.le32(pos + 4);
        const uint64_t propertyBytes = wide ? b.le64(pos + 16) : b.le32(pos + 8);
        const size_t nameLength = uchar(b.data[pos + header - 1]);
        const uint64_t first = pos + header + nameLength;
        if (end <= pos || end > limit || first > end || propertyBytes > end - first)
            return {};
        const size_t propertyEnd = size_t(first + propertyBytes);
        const QString problem = fbxPropertiesProblem(b, size_t(first), propertyEnd, properties);
        if (!problem.isEmpty())
            return problem;
        if (propertyEnd < end) {
            parents.push_back(end);
            if (parents.size() > MaxFbxDepth)
                return QStringLiteral("FBX nodes are nested deeper than %1").arg(MaxFbxDepth);
            pos = propertyEnd;
        } else {
            pos = size_t(end);
        }
    }
}

QString fbxAsciiProblem(Bytes b)
{
    size_t depth = 0;
    for (size_t i = 0; i < b.size; ++i) {
        switch (b.data[i]) {
        case ';':
            while (i < b.size && b.data[i] != '\n')
                ++i;
            break;
        case '"':
            ++i;
            while (i < b.size && b.data[i] != '"' && b.data[i] != '\n')
                ++i;
            break;
        case '{':
            if (++depth > MaxFbxDepth)
                return QStringLiteral("FBX scopes are nested deeper than %1").arg(MaxFbxDepth);
            break;
        case '}':
            depth -= depth > 0;
            break;
        default:
            break;
        }
    }
    return {};
}

// One pass over JSON text: the nesting depth, and every "uri" value that names a file.
QString jsonProblem(Bytes b, const QDir &directory)
{
    int depth = 0;
    QByteArray lastString;
    bool uriKey = false;
    bool mimeKey = false;
    for (size_t i = 0; i < b.size; ++i) {
        const char c = b.data[i];
        if (c == '"') {
            // Strings can be megabytes of base64: jump from quote to quote.
            size_t end = i + 1;
            for (;;) {
                const void *q = std::memchr(b.data + end, '"', b.size - end);
                if (!q)
                    return {};
                end = size_t(static_cast<const char *>(q) - b.data);
                size_t slashes = 0;
                while (end - slashes > i + 1 && b.data[end - slashes - 1] == '\\')
                    ++slashes;
                if (slashes % 2 == 0)
                    break;
                ++end;
            }
            const size_t length = end - i - 1;
            if (mimeKey) {
                // The reader takes what follows the slash as the picture's format, reading
                // from a null pointer when there is none.
                mimeKey = false;
                if (!std::memchr(b.data + i + 1, '/', length))
                    return QStringLiteral("an image's MIME type has no slash");
            } else if (uriKey) {
                uriKey = false;
                const QByteArray uri(b.data + i + 1, int(std::min<size_t>(length, 4096)));
                if (!uri.startsWith("data:")) {
                    const QString problem = referenceProblem(
                        directory,
                        QUrl::fromPercentEncoding(QByteArray(uri).replace("\\/", "/")).toUtf8());
                    if (!problem.isEmpty())
                        return problem;
                }
            } else {
                lastString = length == 3 || length == 8 ? QByteArray(b.data + i + 1, int(length))
                                                        : QByteArray();
            }
            i = end;
        } else if (c == ':') {
            uriKey = lastString == "uri";
            mimeKey = lastString == "mimeType";
            lastString.clear();
        } else if (c == '{' || c == '[') {
            if (++depth > MaxJsonDepth)
                return QStringLiteral("JSON is nested deeper than %1").arg(MaxJsonDepth);
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',') {
            lastString.clear();
            uriKey = mimeKey = false;
        }
    }
    return {};
}

QString glbProblem(Bytes b, const QDir &directory)
{
    if (b.size < 20)
        return {};
    // Both versions keep the JSON length at byte 12 and the JSON from byte 20 (version 1 in
    // its header, version 2 as the first chunk).
    // The reader reserves each chunk's declared length before reading it.
    const uint64_t jsonLength = b.le32(12);
    if (jsonLength > b.size - 20)
        return QStringLiteral("a GLB chunk is longer than the file");
    const uint64_t binAt = 20 + ((jsonLength + 3) & ~uint64_t(3));
    if (b.le32(4) == 2 && binAt + 8 <= b.size && b.le32(binAt) > b.size - (binAt + 8))
        return QStringLiteral("a GLB chunk is longer than the file");
    const Bytes json{b.data + 20, size_t(jsonLength)};
    return jsonProblem(json, directory);
}

// A material library that sets anything before its first "newmtl": the reader stores it
// into a material that does not exist and writes through a null pointer.
QString mtlProblem(Bytes b)
{
    // Material libraries are text; the reader runs off its records at a NUL byte.
    if (std::memchr(b.data, '\0', b.size))
        return QStringLiteral("a material library holds a NUL byte");
    // The reader writes most properties (textures, anisotropy, colours) into the current
    // material without asking whether there is one yet: before the first "newmtl" only blank
    // lines and comments are safe.
    for (size_t pos = 0; pos < b.size;) {
        while (pos < b.size && (b.data[pos] == ' ' || b.data[pos] == '\t'))
            ++pos;
        const Bytes line{b.data + pos, b.size - pos};
        if (line.startsWithNoCase("newmtl"))
            return {};
        if (line.size > 0 && line.data[0] != '#' && line.data[0] != '\n' && line.data[0] != '\r')
            return QStringLiteral("a material library sets a property before any material");
        const void *eol = std::memchr(line.data, '\n', line.size);
        pos = eol ? size_t(static_cast<const char *>(eol) - b.data) + 1 : b.size;
    }
    return {};
}

QString mtlFileProblem(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.read(MaxMaterialLibrary);
    return mtlProblem({text.constData(), size_t(text.size())});
}

// Whether the OBJ reader could be handed these bytes: by name, or by its signature test, which
// looks for its keywords in the first 200 bytes with NUL bytes dropped and case folded. This
// answers yes wherever that test does (it also ignores where in a line a keyword stands), so a
// large binary file whose data happen to read "mtllib" further on is not scanned for nothing.
bool objReaderMayRead(Bytes b, const QString &kind)
{
    if (kind == QLatin1String("obj"))
        return true;
    QByteArray head;
    for (size_t i = 0; i < std::min<size_t>(b.size, 200); ++i)
        if (b.data[i] != '\0')
            head.append(b.data[i]);
    head = head.toLower();
    for (const char *token : {"mtllib", "usemtl", "v ", "vt ", "vn ", "o ", "g ", "s ", "f "})
        if (head.contains(token))
            return true;
    return false;
}

// Material libraries: each must be a regular file and sound. When one cannot be opened the
// reader falls back to the model's own name with "mtl" for its last three letters; for an
// import from memory that name is the model's bytes themselves.
QString objProblem(Bytes b, const QString &kind, const QDir &directory, const QString &modelPath)
{
    if (!objReaderMayRead(b, kind))
        return {};
    static const char keyword[] = "mtllib";
    const size_t n = sizeof keyword - 1;
    const char *p = b.data;
    const char *const end = b.data + b.size;
    bool fallback = false;
    while (p < end) {
        const void *hit = memmem(p, size_t(end - p), keyword, n);
        if (!hit)
            break;
        const char *at = static_cast<const char *>(hit);
        const char *lineStart = at;
        while (lineStart > b.data && (lineStart[-1] == ' ' || lineStart[-1] == '\t'))
            --lineStart;
        p = at + n;
        // The reader ends lines at NUL and form feeds too; any control byte is taken as one.
        if (lineStart != b.data && static_cast<unsigned char>(lineStart[-1]) > ' ')
            continue;
        const char *eol = p;
        while (eol < end && *eol != '\n' && *eol != '\r')
            ++eol;
        // The reader takes the rest of the line as one name; older ones the first word.
        const QByteArray rest = QByteArray(p, int(eol - p)).trimmed();
        for (const QByteArray &name : {rest, rest.simplified().split(' ').first()}) {
            QString problem = referenceProblem(directory, name);
            const QString library = directory.filePath(QString::fromUtf8(name));
            fallback = fallback || !QFileInfo(library).isFile();
            if (problem.isEmpty())
                problem = mtlFileProblem(library);
            if (!problem.isEmpty())
                return problem;
        }
    }
    if (!fallback)
        return {};
    return modelPath.isEmpty() ? mtlProblem(b) : mtlFileProblem(modelPath.chopped(3) + "mtl");
}

bool hasTokenNear(Bytes b, const char *token)
{
    const QByteArray head = QByteArray::fromRawData(b.data, int(std::min<size_t>(b.size, 200)));
    return head.toLower().contains(token);
}

// modelPath: the file the bytes are, empty for an import from memory.
QString problemOf(Bytes b, const QString &suffix, const QDir &directory, const QString &modelPath)
{
    const QString kind = suffix.toLower();
    // A suffix that one reader alone claims hands the bytes to that reader, which never hands
    // them on when it fails: only its own checks matter. (A material library scan of a large
    // binary file would only cost time, and refuse bytes that happen to read "mtllib".)
    if (kind == QLatin1String("ply"))
        return plyReaderMayRead(b) ? plyProblem(b) : QString();
    if (kind == QLatin1String("fbx"))
        return b.startsWithNoCase("Kaydara FBX Binary") ? fbxBinaryProblem(b) : fbxAsciiProblem(b);
    if (kind == QLatin1String("stl")) {
        bool binary = false;
        return stlProblem(b, &binary);
    }
    // Other suffixes are shared or unknown: each reader that claims them is asked whether it
    // can read the bytes, and failing that every reader is, so every check whose signature the
    // bytes carry runs whatever the name says. The OBJ reader claims anything with its
    // keywords near the start, so its check runs after every other.
    QString problem;
    const bool ply = plyReaderMayRead(b);
    if (ply)
        problem = plyProblem(b);
    else if (b.startsWithNoCase("Kaydara FBX Binary"))
        problem = fbxBinaryProblem(b);
    else if (b.startsWithNoCase("glTF"))
        problem = glbProblem(b, directory);
    if (ply || b.startsWithNoCase("Kaydara FBX Binary") || b.startsWithNoCase("glTF"))
        return problem.isEmpty() ? objProblem(b, kind, directory, modelPath) : problem;
    bool binaryStl = false;
    problem = stlProblem(b, &binaryStl);
    if (!problem.isEmpty())
        return problem;
    if (binaryStl)
        return objProblem(b, kind, directory, modelPath);
    if (kind == QLatin1String("off") || b.startsWithNoCase("off") || b.startsWithNoCase("coff") ||
        b.startsWithNoCase("noff"))
        problem = offProblem(b);
    if (problem.isEmpty() && (kind == QLatin1String("fbx") || hasTokenNear(b, "fbx")))
        problem = fbxAsciiProblem(b);
    const size_t firstChar = skipSpaceAndComments(b, 0);
    if (problem.isEmpty() &&
        (kind == QLatin1String("gltf") || (firstChar < b.size && b.data[firstChar] == '{')))
        problem = jsonProblem(b, directory);
    if (problem.isEmpty())
        problem = objProblem(b, kind, directory, modelPath);
    return problem;
}

} // namespace

QString modelDataProblem(const void *data, size_t size, const QString &suffix,
                         const QDir &directory)
{
    return problemOf({static_cast<const char *>(data), size}, suffix, directory, QString());
}

QString modelFileProblem(const QString &path)
{
    const QFileInfo info(path);
    // A pipe or a device as the model itself would block the reader.
    if (!info.isFile())
        return info.exists() ? QStringLiteral("not a regular file")
                             : QStringLiteral("the file does not exist");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be opened");
    const qint64 size = file.size();
    if (size == 0)
        return {};
    const uchar *mapped = file.map(0, size);
    if (!mapped)
        return QStringLiteral("the file cannot be mapped");
    const QString problem = problemOf({reinterpret_cast<const char *>(mapped), size_t(size)},
                                      info.suffix(), info.absoluteDir(), info.absoluteFilePath());
    file.unmap(const_cast<uchar *>(mapped));
    return problem;
}
