#include "view3d/importguard.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
// Scene hierarchies are linked by reference (FBX connections, glTF node children), and the
// readers walk them by recursion: a cycle never ends, and a chain some thousands deep runs a
// worker thread's stack dry. Real scenes are a few dozen levels deep.
constexpr int MaxSceneDepth = 1000;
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

// Parent-child links between a model's objects, by id.
class SceneLinks
{
public:
    void add(quint64 parent, quint64 child) { m_links.push_back({index(parent), index(child)}); }

    // Every object's depth below the objects without a parent, in topological order.
    QString problem() const
    {
        const int n = m_ids.size();
        std::vector<int> parents(size_t(n), 0), depth(size_t(n), 0);
        std::vector<std::vector<int>> children(static_cast<size_t>(n));
        for (const auto &link : m_links) {
            children[size_t(link.first)].push_back(link.second);
            ++parents[size_t(link.second)];
        }
        std::vector<int> ready;
        for (int i = 0; i < n; ++i)
            if (parents[size_t(i)] == 0)
                ready.push_back(i);
        int done = 0;
        while (!ready.empty()) {
            const int node = ready.back();
            ready.pop_back();
            ++done;
            for (int child : children[size_t(node)]) {
                depth[size_t(child)] = std::max(depth[size_t(child)], depth[size_t(node)] + 1);
                if (depth[size_t(child)] > MaxSceneDepth)
                    return QStringLiteral("the model's objects are nested deeper than %1")
                        .arg(MaxSceneDepth);
                if (--parents[size_t(child)] == 0)
                    ready.push_back(child);
            }
        }
        if (done < n)
            return QStringLiteral("the model's objects are linked in a cycle");
        return {};
    }

private:
    int index(quint64 id)
    {
        const auto it = m_ids.constFind(id);
        if (it != m_ids.constEnd())
            return it.value();
        const int i = m_ids.size();
        m_ids.insert(id, i);
        return i;
    }

    QHash<quint64, int> m_ids;
    std::vector<std::pair<int, int>> m_links;
};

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

// A PLY value type as the reader knows it.
struct PlyType
{
    enum Kind
    {
        Unsigned,
        Signed,
        Real
    };
    uint64_t size = 0; // bytes in binary; 0 for a name that is not a type
    Kind kind = Unsigned;
};

PlyType plyType(const QByteArray &name)
{
    static const std::pair<const char *, PlyType> types[] = {
        {"char", {1, PlyType::Signed}},  {"uchar", {1, PlyType::Unsigned}},
        {"int8", {1, PlyType::Signed}},  {"uint8", {1, PlyType::Unsigned}},
        {"short", {2, PlyType::Signed}}, {"ushort", {2, PlyType::Unsigned}},
        {"int16", {2, PlyType::Signed}}, {"uint16", {2, PlyType::Unsigned}},
        {"int", {4, PlyType::Signed}},   {"uint", {4, PlyType::Unsigned}},
        {"int32", {4, PlyType::Signed}}, {"uint32", {4, PlyType::Unsigned}},
        {"float", {4, PlyType::Real}},   {"float32", {4, PlyType::Real}},
        {"double", {8, PlyType::Real}},  {"float64", {8, PlyType::Real}}};
    for (const auto &t : types)
        if (name == t.first)
            return t.second;
    return {};
}

struct PlyProperty
{
    bool list = false;
    PlyType count; // of a list
    PlyType value;
};

struct PlyElement
{
    uint64_t count = 0;     // as declared
    uint64_t instances = 0; // as the reader takes them
    std::vector<PlyProperty> properties;
    // Of faces: the lists the reader takes for vertex indices and texture coordinates.
    int vertexIndices = -1;
    int texcoords = -1;

    bool hasList() const
    {
        return std::any_of(properties.cbegin(), properties.cend(),
                           [](const PlyProperty &p) { return p.list; });
    }
};

// The reader's word match: the word, then a space or a line end.
bool plyWordAt(const QByteArray &line, int at, const char *word)
{
    const int n = int(std::strlen(word));
    if (line.mid(at, n) != word)
        return false;
    const char next = at + n < line.size() ? line[at + n] : '\n';
    return next == ' ' || next == '\t' || next == '\n';
}

// What a PLY header declares, taken line by line as the reader takes it.
class PlyHeader
{
public:
    // A reason when the line cannot be part of a real header. The reader skips lines it does
    // not know and takes the first element or property of a name where several share it;
    // headers mixing those make it read and write past its arrays. Real headers hold only
    // these lines, each element and each of its properties named once.
    QString add(const QByteArray &line)
    {
        const QList<QByteArray> words = line.simplified().split(' ');
        const QByteArray &keyword = words.first();
        // After a comment line the reader goes on reading its line buffer past that line,
        // where the tail of an earlier, longer line still stands: a header word there would
        // declare what nobody sees in the file.
        const int rest = line.indexOf(keyword) + keyword.size();
        for (const char *word : {"element", "property", "comment", "end_header"}) {
            for (int at = line.indexOf(word, rest); at >= 0; at = line.indexOf(word, at + 1))
                if (plyWordAt(line, at, word))
                    return QStringLiteral("PLY header holds \"%1\" inside a line")
                        .arg(QLatin1String(word));
        }
        const bool inProperties = m_inProperties;
        m_inProperties = false;
        if (keyword == "element") {
            // The reader takes the digits alone, in 32 bits.
            bool ok = words.size() == 3 && !m_elementNames.contains(words[1]) &&
                      std::all_of(words[2].cbegin(), words[2].cend(),
                                  [](char c) { return c >= '0' && c <= '9'; });
            const qulonglong count = ok ? words[2].toULongLong(&ok) : 0;
            if (!ok)
                return QStringLiteral("PLY element line is malformed or repeated");
            m_elementNames.insert(words[1]);
            m_propertyNames.clear();
            // The reader takes the count of an element it does not know from the digits its
            // name starts with (none: no instances, and their lines are the next element's).
            static const char *const known[] = {"vertex", "face", "tristrips", "edge", "material"};
            const bool isKnown = std::any_of(std::begin(known), std::end(known),
                                             [&](const char *name) { return words[1] == name; });
            uint32_t nameDigits = 0;
            for (char c : words[1]) {
                if (c < '0' || c > '9')
                    break;
                nameDigits = nameDigits * 10 + uint32_t(c - '0');
            }
            m_elements.push_back({count, isKnown ? count & 0xffffffffu : nameDigits, {}, -1, -1});
            m_face = words[1] == "face";
            m_faces |= m_face && count > 0;
            m_strips |= words[1] == "tristrips" && count > 0;
            // The reader keeps one face array, sized by whichever of the two comes first.
            if (m_faces && m_strips)
                return QStringLiteral("PLY file holds both faces and triangle strips");
            m_inProperties = true;
        } else if (keyword == "property") {
            // The reader ends an element's properties at the first other line and skips any
            // property after it.
            if (!inProperties)
                return QStringLiteral("PLY property line outside an element's properties");
            PlyProperty property;
            property.list = words.size() > 1 && words[1] == "list";
            property.value = plyType(words.value(property.list ? 3 : 1));
            property.count = plyType(words.value(2));
            if (words.size() != (property.list ? 5 : 3) || property.value.size == 0 ||
                (property.list && property.count.size == 0) ||
                m_propertyNames.contains(words.last()))
                return QStringLiteral("PLY property line is malformed or repeated");
            // A count read as a real number can be anything; writers use integers.
            if (property.list && property.count.kind == PlyType::Real)
                return QStringLiteral("PLY list has a count that is not an integer");
            m_propertyNames.insert(words.last());
            PlyElement &element = m_elements.back();
            if (m_face && property.list) {
                const QByteArray &name = words.last();
                if (name == "vertex_index" || name == "vertex_indices")
                    element.vertexIndices = int(element.properties.size());
                else if (name == "texcoord")
                    element.texcoords = int(element.properties.size());
            }
            element.properties.push_back(property);
            m_inProperties = true;
        } else if (!(keyword == "comment" || keyword == "obj_info" || keyword == "format" ||
                     (keyword == "ply" && words.size() == 1))) {
            return QStringLiteral("PLY header holds a line that is not part of a header");
        }
        return {};
    }

    const std::vector<PlyElement> &elements() const { return m_elements; }

    // The reader takes a face's texture coordinates by its vertex indices, null when there
    // are none.
    QString facesProblem() const
    {
        for (const PlyElement &e : m_elements)
            if (e.texcoords >= 0 && e.vertexIndices < 0)
                return QStringLiteral("PLY faces have texture coordinates but no vertex indices");
        return {};
    }

    // The fewest bytes the declared elements take.
    uint64_t minimalBody(bool binary) const
    {
        uint64_t need = 0;
        for (const PlyElement &e : m_elements) {
            // An ASCII value takes a digit and a separator, a binary one its size; a list may
            // be empty, so only its count is certain to be there. Every instance costs the
            // reader a record, so one without properties is charged a byte.
            uint64_t each = 0;
            for (const PlyProperty &p : e.properties)
                each += binary ? (p.list ? p.count.size : p.value.size) : 2;
            need = sum(need, product(std::max(e.count, e.instances), std::max<uint64_t>(1, each)));
        }
        return need;
    }

private:
    std::vector<PlyElement> m_elements;
    QSet<QByteArray> m_elementNames, m_propertyNames;
    bool m_inProperties = false;
    bool m_face = false, m_faces = false, m_strips = false;
};

bool plyLineEnd(char c)
{
    return c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// The reader reads its file in blocks of this size, and where a line end starts a line it
// looks for the next LF without leaving the block it is in.
constexpr size_t PlyReaderBlock = 1 << 20;

// Just past the LF that ends a line end run starting at pos; 0 where the reader would search
// past its block for it.
size_t plySkipLineEnds(Bytes b, size_t pos)
{
    const size_t blockEnd = std::min(b.size, (pos / PlyReaderBlock + 1) * PlyReaderBlock);
    const void *lf = std::memchr(b.data + pos, '\n', blockEnd - pos);
    return lf ? size_t(static_cast<const char *>(lf) - b.data) + 1 : 0;
}

// The reader's text lines: after a line, a line end at the next byte makes it skip through
// the next LF, and a line stops at any line end byte.
class PlyLines
{
public:
    enum Kind
    {
        Line,    // ends at a line end byte
        Partial, // ends at the end of the data: the reader goes on into stale bytes
        End,     // no more data: the reader goes on with its last line
        Runaway  // a line end without an LF after it in its block: the reader searches past it
    };

    PlyLines(Bytes b, size_t pos) : m_b(b), m_pos(pos) {}

    Kind next(size_t *begin, size_t *end)
    {
        if (m_pos >= m_b.size)
            return End;
        if (plyLineEnd(m_b.data[m_pos])) {
            m_pos = plySkipLineEnds(m_b, m_pos);
            if (m_pos == 0)
                return Runaway;
            if (m_pos >= m_b.size)
                return End;
        }
        *begin = m_pos;
        while (m_pos < m_b.size && !plyLineEnd(m_b.data[m_pos]))
            ++m_pos;
        *end = m_pos;
        if (m_pos >= m_b.size)
            return Partial;
        ++m_pos;
        return Line;
    }

private:
    Bytes m_b;
    size_t m_pos;
};

// Where the reader's number parsers stop, bounded by the end of the line. Null where the
// reader throws, which ends the import.
class PlyTextLine
{
public:
    PlyTextLine(const char *begin, const char *end) : m_p(begin), m_end(end) {}

    const char *pos() const { return m_p; }
    bool atEnd() const { return m_p >= m_end; }
    void skipSpaces()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t'))
            ++m_p;
    }

    // strtoul10 and strtol10, wrapping in 32 bits as they do; the result as the reader
    // turns a count into an unsigned int.
    uint32_t readCount(PlyType::Kind kind)
    {
        bool negative = false;
        if (kind == PlyType::Signed && (peek() == '-' || peek() == '+'))
            negative = *m_p++ == '-';
        uint32_t value = 0;
        while (isDigit(peek()))
            value = value * 10 + uint32_t(*m_p++ - '0');
        return negative ? 0u - value : value;
    }

    bool skipValue(PlyType::Kind kind)
    {
        if (kind != PlyType::Real) {
            readCount(kind);
            return true;
        }
        return skipReal();
    }

private:
    char peek(size_t ahead = 0) const { return m_p + ahead < m_end ? m_p[ahead] : '\0'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    bool matchNoCase(const char *word) const
    {
        for (size_t i = 0; word[i]; ++i)
            if (std::tolower(static_cast<unsigned char>(peek(i))) != word[i])
                return false;
        return true;
    }
    // strtoul10_64: stays put when the value overflows 64 bits; a non-digit throws.
    bool skipDigits64()
    {
        if (!isDigit(peek()))
            return false;
        const char *p = m_p;
        uint64_t value = 0;
        for (; p < m_end && isDigit(*p); ++p) {
            const uint64_t next = value * 10 + uint64_t(*p - '0');
            if (next < value)
                return true;
            value = next;
        }
        m_p = p;
        return true;
    }
    // fast_atoreal_move, decimal commas included.
    bool skipReal()
    {
        if (peek() == '-' || peek() == '+')
            ++m_p;
        if (matchNoCase("nan")) {
            m_p += 3;
            return true;
        }
        if (matchNoCase("inf")) {
            m_p += 3;
            if (matchNoCase("inity"))
                m_p += 5;
            return true;
        }
        const bool point = peek() == '.' || peek() == ',';
        if (!isDigit(peek()) && !(point && isDigit(peek(1))))
            return false;
        if (!point && !skipDigits64())
            return false;
        if ((peek() == '.' || peek() == ',') && isDigit(peek(1))) {
            ++m_p;
            while (isDigit(peek()))
                ++m_p;
        } else if (peek() == '.') {
            ++m_p;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_p;
            if (peek() == '-' || peek() == '+')
                ++m_p;
            return skipDigits64();
        }
        return true;
    }

    const char *m_p;
    const char *m_end;
};

constexpr uint64_t PlyUnknownSize = UINT64_MAX;

// A face's texture coordinates: the reader takes six to eight of them as pairs, one for each
// of the face's first vertex indices, without looking how many indices there are.
QString plyFaceProblem(const PlyElement &element, const std::vector<uint64_t> &sizes)
{
    if (element.texcoords < 0)
        return {};
    const uint64_t coordinates = sizes[size_t(element.texcoords)];
    const uint64_t indices = sizes[size_t(element.vertexIndices)];
    if (coordinates == PlyUnknownSize ||
        (coordinates >= 6 && coordinates <= 8 &&
         (indices == PlyUnknownSize || indices < (coordinates + 1) / 2)))
        return QStringLiteral("PLY face has more texture coordinates than vertex indices");
    return {};
}

// One ASCII instance of an element with lists, read as the reader reads it. A list's storage
// is sized from its count before its values are read, so a count must be no more than its
// line can hold. A line with fewer values than properties sends the reader on into stale
// bytes of its buffer (past the line end, or past the end of the data on a last line without
// one), where a list count could be anything. sizes: what the reader stores for each
// property; one default value where a property is missing, one more where a list runs short.
QString plyAsciiInstanceProblem(const char *begin, const char *end, bool partial,
                                const PlyElement &element, std::vector<uint64_t> &sizes)
{
    const std::vector<PlyProperty> &properties = element.properties;
    sizes.assign(properties.size(), 1);
    auto listFrom = [&](size_t k) {
        return std::any_of(properties.cbegin() + std::ptrdiff_t(k), properties.cend(),
                           [](const PlyProperty &p) { return p.list; });
    };
    // Stale bytes from property k on.
    auto stale = [&](size_t k) -> QString {
        std::fill(sizes.begin() + std::ptrdiff_t(k), sizes.end(), PlyUnknownSize);
        return listFrom(k) ? QStringLiteral("PLY line holds fewer values than its element has")
                           : QString();
    };
    PlyTextLine line(begin, end);
    for (size_t k = 0; k < properties.size(); ++k) {
        const PlyProperty &property = properties[k];
        line.skipSpaces();
        if (line.atEnd())
            return partial ? stale(k) : QString();
        if (property.list) {
            const uint32_t count = line.readCount(property.count.kind);
            if (partial && line.atEnd())
                return QStringLiteral("PLY list count runs into the end of the data");
            const size_t left = size_t(end - line.pos());
            if (count > left)
                return QStringLiteral("PLY list declares %1 values where its line holds %2 bytes")
                    .arg(count)
                    .arg(qulonglong(left));
            sizes[k] = count;
            for (uint32_t i = 0; i < count; ++i) {
                line.skipSpaces();
                if (line.atEnd()) {
                    if (partial)
                        return stale(k);
                    sizes[k] = uint64_t(count) + 1;
                    return {};
                }
                if (!line.skipValue(property.value.kind))
                    return {};
            }
        } else if (!line.skipValue(property.value.kind)) {
            return {};
        }
        line.skipSpaces();
        if (line.atEnd())
            return stale(k + 1);
    }
    return {};
}

QString plyRunaway()
{
    return QStringLiteral("PLY data holds a line end the reader runs past");
}

QString plyDataEnds()
{
    return QStringLiteral("PLY data ends before its declared elements");
}

// The reader takes one line for each instance it counts. Past the end of the data it reads
// its last line again, which must then not hold lists.
QString plyAsciiBodyProblem(Bytes b, size_t pos, const std::vector<PlyElement> &elements)
{
    PlyLines lines(b, pos);
    std::vector<uint64_t> sizes;
    for (size_t e = 0; e < elements.size(); ++e) {
        const PlyElement &element = elements[e];
        const bool lists = element.hasList();
        for (uint64_t i = 0; i < element.instances; ++i) {
            size_t begin = 0, end = 0;
            const PlyLines::Kind kind = lines.next(&begin, &end);
            if (kind == PlyLines::Runaway)
                return plyRunaway();
            if (kind == PlyLines::End)
                return plyDataEnds();
            if (!lists)
                continue;
            QString problem = plyAsciiInstanceProblem(b.data + begin, b.data + end,
                                                      kind == PlyLines::Partial, element, sizes);
            if (problem.isEmpty())
                problem = plyFaceProblem(element, sizes);
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
}

// Binary lists: a count is taken as an unsigned int, so a negative one in a signed type is
// four billion. Unsigned counts of one or two bytes cannot ask for much; wider or signed
// ones must fit the data that follows them, and faces with texture coordinates are read
// one by one.
QString plyBinaryBodyProblem(Bytes b, size_t pos, bool bigEndian,
                             const std::vector<PlyElement> &elements)
{
    const auto risky = [](const PlyProperty &p) {
        return p.list && (p.count.size > 2 || p.count.kind != PlyType::Unsigned);
    };
    size_t walk = 0;
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].instances > 0 &&
            (elements[i].texcoords >= 0 ||
             std::any_of(elements[i].properties.cbegin(), elements[i].properties.cend(), risky)))
            walk = i + 1;
    std::vector<uint64_t> sizes;
    for (size_t e = 0; e < walk; ++e) {
        const PlyElement &element = elements[e];
        if (!element.hasList()) {
            uint64_t each = 0;
            for (const PlyProperty &p : element.properties)
                each += p.value.size;
            const uint64_t bytes = product(element.instances, each);
            if (bytes > b.size - pos)
                return plyDataEnds();
            pos += size_t(bytes);
            continue;
        }
        sizes.assign(element.properties.size(), 1);
        for (uint64_t i = 0; i < element.instances; ++i) {
            for (size_t k = 0; k < element.properties.size(); ++k) {
                const PlyProperty &p = element.properties[k];
                const uint64_t size = p.list ? p.count.size : p.value.size;
                if (size > b.size - pos)
                    return plyDataEnds();
                if (!p.list) {
                    pos += size_t(size);
                    continue;
                }
                uint8_t raw[4] = {};
                std::memcpy(raw, b.data + pos, size_t(size));
                if (bigEndian)
                    std::reverse(raw, raw + size);
                pos += size_t(size);
                uint32_t count = 0;
                if (p.count.kind == PlyType::Unsigned) {
                    std::memcpy(&count, raw, size_t(size));
                } else {
                    int32_t value = size == 1 ? int8_t(raw[0]) : 0;
                    if (size == 2) {
                        int16_t v16;
                        std::memcpy(&v16, raw, 2);
                        value = v16;
                    } else if (size == 4) {
                        std::memcpy(&value, raw, 4);
                    }
                    count = uint32_t(value);
                }
                const uint64_t need = product(count, p.value.size);
                if (need > b.size - pos)
                    return tooLarge("PLY list", need, b.size - pos);
                pos += size_t(need);
                sizes[k] = count;
            }
            const QString problem = plyFaceProblem(element, sizes);
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
}

QString plyProblem(Bytes b)
{
    // The reader's first line: a first byte that ends a line makes it skip through the
    // first LF.
    size_t pos = 0;
    if (b.size > 0 && plyLineEnd(b.data[0])) {
        pos = plySkipLineEnds(b, 0);
        if (pos == 0)
            return b.size < PlyReaderBlock ? QString() : plyRunaway();
    }
    PlyHeader header;
    bool binary = false, bigEndian = false;
    const size_t limit = std::min(b.size, MaxPlyHeader);
    for (int index = 0;; ++index) {
        if (pos >= limit)
            return b.size > MaxPlyHeader
                       ? QStringLiteral("PLY header is longer than %1 bytes").arg(MaxPlyHeader)
                       : QStringLiteral("PLY header has no end_header line");
        size_t eol = pos;
        while (eol < b.size && b.data[eol] != '\n')
            ++eol;
        QByteArray line(b.data + pos, int(eol - pos));
        const bool carriageReturn = line.endsWith('\r');
        if (carriageReturn)
            line.chop(1);
        pos = eol + 1;
        // The reader splits lines and words differently from us on control characters (a
        // stray carriage return or NUL shifts where it thinks the binary data starts, and it
        // then reads out of bounds); headers are plain text.
        if (std::any_of(line.cbegin(), line.cend(),
                        [](char c) { return uchar(c) < 0x20 && c != '\t'; }))
            return QStringLiteral("PLY header holds control characters");
        const QByteArray trimmed = line.trimmed();
        // The reader skips some empty lines and stops an element's properties at others.
        if (trimmed.isEmpty())
            return QStringLiteral("PLY header holds an empty line");
        // The reader takes the format from the second line alone and refuses the file when
        // that line is no format it knows.
        if (index == 1) {
            const QByteArray &format = trimmed;
            if (!plyWordAt(format, 0, "format"))
                return {};
            binary = format.mid(7, 7) == "binary_";
            bigEndian = binary && format.mid(14, 1).toLower() == "b";
            if (!binary && !plyWordAt(format, 7, "ascii"))
                return {};
        }
        if (plyWordAt(trimmed, 0, "end_header")) {
            // Binary data starts after the line end; the reader drops one LF there.
            if (binary) {
                if (!carriageReturn && pos < b.size && b.data[pos] == '\n')
                    ++pos;
            } else if (carriageReturn) {
                --pos; // the reader stopped at the CR and starts its next line at the LF
            }
            break;
        }
        const QString problem = header.add(line);
        if (!problem.isEmpty())
            return problem;
    }
    pos = std::min(pos, b.size);
    const size_t body = b.size - pos;
    const uint64_t need = header.minimalBody(binary);
    // The last ASCII line may lack its line end.
    if (need > sum(body, binary ? 0 : 1))
        return tooLarge("PLY header", need, body);
    const QString faces = header.facesProblem();
    if (!faces.isEmpty())
        return faces;
    return binary ? plyBinaryBodyProblem(b, pos, bigEndian, header.elements())
                  : plyAsciiBodyProblem(b, pos, header.elements());
}

// Whether the PLY reader parses a header from these bytes: its first line must start with
// "ply". A first byte that ends a line (CR, LF, form feed or NUL) makes the reader skip past
// the first LF; further line ends are taken here too, so this answers yes wherever it does.
bool plyReaderMayRead(Bytes b)
{
    size_t pos = 0;
    if (b.size > 0 && plyLineEnd(b.data[0])) {
        const void *lf = std::memchr(b.data, '\n', b.size);
        if (!lf)
            return false;
        pos = size_t(static_cast<const char *>(lf) - b.data) + 1;
        while (pos < b.size && plyLineEnd(b.data[pos]))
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
    SceneLinks links;
    size_t pos = 27;
    for (;;) {
        const uint64_t limit = parents.empty() ? b.size : parents.back();
        const uint64_t end = pos + header > limit ? 0 : wide ? b.le64(pos) : b.le32(pos);
        // A null record (or no room for one) closes the enclosing node's list of children.
        if (end == 0) {
            if (parents.empty())
                return links.problem();
            pos = size_t(parents.back());
            parents.pop_back();
            continue;
        }
        const uint64_t properties = wide ? b.le64(pos + 8) : b.le32(pos + 4);
        const uint64_t propertyBytes = wide ? b.le64(pos + 16) : b.le32(pos + 8);
        const size_t nameLength = uchar(b.data[pos + header - 1]);
        const uint64_t first = pos + header + nameLength;
        if (end <= pos || end > limit || first > end || propertyBytes > end - first)
            return links.problem();
        const size_t propertyEnd = size_t(first + propertyBytes);
        // A connection: a type string, then the child's id and the parent's.
        if (nameLength == 1 && b.data[pos + header] == 'C' && properties >= 3) {
            size_t p = size_t(first);
            if (p + 5 <= propertyEnd && b.data[p] == 'S') {
                p += 5 + size_t(b.le32(p + 1));
                if (p + 18 <= propertyEnd && b.data[p] == 'L' && b.data[p + 9] == 'L')
                    links.add(b.le64(p + 10), b.le64(p + 1));
            }
        }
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

// The ids of an ASCII connection "C: "OO", child, parent" from just after its colon.
bool fbxAsciiLink(Bytes b, size_t i, quint64 *child, quint64 *parent)
{
    auto skip = [&] {
        while (i < b.size && (std::isspace(uchar(b.data[i])) || b.data[i] == ','))
            ++i;
    };
    auto number = [&](quint64 *value) {
        skip();
        const size_t start = i;
        // The reader reads an id that overflows as 0.
        quint64 v = 0;
        bool overflow = false;
        while (i < b.size && b.data[i] >= '0' && b.data[i] <= '9') {
            const quint64 next = v * 10 + quint64(b.data[i++] - '0');
            overflow |= next < v;
            v = next;
        }
        *value = overflow ? 0 : v;
        return i > start;
    };
    skip();
    if (i >= b.size || b.data[i] != '"')
        return false;
    const void *quote = std::memchr(b.data + i + 1, '"', b.size - i - 1);
    if (!quote)
        return false;
    i = size_t(static_cast<const char *>(quote) - b.data) + 1;
    return number(child) && number(parent);
}

QString fbxAsciiProblem(Bytes b)
{
    size_t depth = 0;
    SceneLinks links;
    for (size_t i = 0; i < b.size; ++i) {
        switch (b.data[i]) {
        case 'C': {
            quint64 child = 0, parent = 0;
            if ((i == 0 || std::isspace(uchar(b.data[i - 1])) || b.data[i - 1] == '{') &&
                i + 1 < b.size && b.data[i + 1] == ':' && fbxAsciiLink(b, i + 2, &child, &parent))
                links.add(parent, child);
            break;
        }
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
    return links.problem();
}

// One pass over JSON text: the nesting depth, and every "uri" value that names a file.
// glTF nodes name their children by index.
QString gltfNodesProblem(Bytes nodes)
{
    const QJsonArray array =
        QJsonDocument::fromJson(QByteArray::fromRawData(nodes.data, int(nodes.size))).array();
    SceneLinks links;
    for (int i = 0; i < array.size(); ++i)
        for (const QJsonValue &child :
             array.at(i).toObject().value(QLatin1String("children")).toArray())
            if (child.isDouble() && child.toDouble() >= 0)
                links.add(quint64(i), quint64(child.toDouble()));
    return links.problem();
}

QString jsonProblem(Bytes b, const QDir &directory)
{
    int depth = 0;
    QByteArray lastString;
    bool uriKey = false;
    bool mimeKey = false;
    bool nodesKey = false;
    size_t nodesStart = 0; // the top level "nodes" array, from its bracket
    QString nodesProblem;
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
                lastString = length == 3 || length == 5 || length == 8
                                 ? QByteArray(b.data + i + 1, int(length))
                                 : QByteArray();
            }
            i = end;
        } else if (c == ':') {
            uriKey = lastString == "uri";
            mimeKey = lastString == "mimeType";
            nodesKey = depth == 1 && lastString == "nodes";
            lastString.clear();
        } else if (c == '{' || c == '[') {
            if (nodesKey && c == '[')
                nodesStart = i;
            nodesKey = false;
            if (++depth > MaxJsonDepth)
                return QStringLiteral("JSON is nested deeper than %1").arg(MaxJsonDepth);
        } else if (c == '}' || c == ']') {
            --depth;
            if (depth == 1 && c == ']' && nodesStart > 0) {
                nodesProblem = gltfNodesProblem({b.data + nodesStart, i + 1 - nodesStart});
                nodesStart = 0;
            }
        } else if (c == ',') {
            lastString.clear();
            uriKey = mimeKey = nodesKey = false;
        }
    }
    return nodesProblem;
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
