/*
 * Generates demo assets: a textured unit-sphere OBJ with its MTL and PNG texture, a sunset
 * picture, a grid backdrop, and video and voice clips made by external command-line programs. Each
 * writer stops at the first failed step and returns false; the media writers can also report the
 * reason through an optional error string. run looks the program up on the PATH first, then runs
 * it with merged output and a two-minute limit.
 */
#include "tools/make-demo/demoassets.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <cmath>

static QImage globeTexture()
{
    // A 2:1 texture: sea gradient darker at top and bottom than in the middle, green ellipses,
    // white bands 30 pixels high at both edges, and a grid every 64 pixels.
    QImage img(1024, 512, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sea(0, 0, 0, 512);
    sea.setColorAt(0, QColor(20, 60, 140));
    sea.setColorAt(0.5, QColor(30, 120, 200));
    sea.setColorAt(1, QColor(20, 60, 140));
    p.fillRect(img.rect(), sea);
    p.setRenderHint(QPainter::Antialiasing);
    // Blobs of "land" and a grid of meridians and parallels.
    p.setPen(Qt::NoPen);
    const QColor land(70, 170, 80);
    p.setBrush(land);
    p.drawEllipse(QRectF(120, 120, 220, 160));
    p.drawEllipse(QRectF(260, 230, 120, 200));
    p.drawEllipse(QRectF(520, 100, 300, 140));
    p.drawEllipse(QRectF(600, 240, 140, 120));
    p.drawEllipse(QRectF(820, 300, 120, 90));
    p.setBrush(QColor(240, 240, 250));
    p.drawRect(0, 0, 1024, 30);
    p.drawRect(0, 482, 1024, 30);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    for (int x = 0; x < 1024; x += 64)
        p.drawLine(x, 0, x, 512);
    for (int y = 0; y < 512; y += 64)
        p.drawLine(0, y, 1024, y);
    p.setPen(QColor(255, 220, 80));
    QFont f("DejaVu Sans", 40, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 380, 1024, 80), Qt::AlignCenter, "LUMORA");
    return img;
}

bool writeGlobeModel(const QString &folder, const QString &name, int rings, int segments)
{
    // At least 3 rings and segments, so the mesh encloses a volume and no division below is by
    // zero.
    rings = qMax(rings, 3);
    segments = qMax(segments, 3);
    // The texture is written first; the MTL names it by bare file name, so the files stay together
    // in one folder.
    if (!globeTexture().save(folder + "/" + name + ".png"))
        return false;
    QFile mtl(folder + "/" + name + ".mtl");
    if (!mtl.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    mtl.write(QStringLiteral("newmtl globe\nKa 0.2 0.2 0.2\nKd 1 1 1\nKs 0.3 0.3 0.3\nNs 32\n"
                             "map_Kd %1.png\n")
                  .arg(name)
                  .toUtf8());
    mtl.close();

    QFile obj(folder + "/" + name + ".obj");
    if (!obj.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&obj);
    out << "mtllib " << name << ".mtl\no globe\n";
    // Writes (rings + 1) × (segments + 1) vertices; the column at phi = 2π repeats phi = 0 so
    // texture coordinates reach 0 without wrapping. On a unit sphere the normal equals the
    // position, and v, vn and vt share one index.
    const double pi = 3.14159265358979323846;
    for (int r = 0; r <= rings; ++r) {
        const double theta = pi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const double phi = 2 * pi * s / segments;
            const double x = std::sin(theta) * std::cos(phi);
            const double y = std::cos(theta);
            const double z = std::sin(theta) * std::sin(phi);
            out << "v " << x << ' ' << y << ' ' << z << '\n';
            out << "vn " << x << ' ' << y << ' ' << z << '\n';
            // u runs from 1 to 0 as phi grows; v is 1 at the top pole (y = 1) and 0 at the bottom.
            out << "vt " << 1.0 - double(s) / segments << ' ' << 1.0 - double(r) / rings << '\n';
        }
    }
    out << "usemtl globe\ns 1\n";
    // OBJ indices start at 1, hence the + 1; with 4 segments (row 5), r = 0, s = 0 gives a = 1, d
    // = 2, b = 6, c = 7 and triangles (1, 2, 6) and (2, 7, 6).
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * row + s + 1, b = a + row, c = b + 1, d = a + 1;
            out << "f " << a << '/' << a << '/' << a << ' ' << d << '/' << d << '/' << d << ' ' << b
                << '/' << b << '/' << b << '\n';
            out << "f " << d << '/' << d << '/' << d << ' ' << c << '/' << c << '/' << c << ' ' << b
                << '/' << b << '/' << b << '\n';
        }
    }
    out.flush();
    // Checked after the flush so failed writes are reported; the file closes when obj is
    // destroyed.
    return obj.error() == QFile::NoError;
}

bool writePicture(const QString &path, const QString &title, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(255, 170, 90));
    sky.setColorAt(0.6, QColor(250, 110, 120));
    sky.setColorAt(1, QColor(70, 40, 110));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 120));
    // Sun at 70% across and 45% down, radius 15% of the height.
    p.drawEllipse(QPointF(width * 0.7, height * 0.45), height * 0.15, height * 0.15);
    p.setBrush(QColor(40, 30, 80));
    QPolygonF hills;
    // Hill outline along a sine wave, closed through both bottom corners.
    hills << QPointF(0, height);
    for (int x = 0; x <= width; x += width / 16)
        hills << QPointF(x, height * (0.72 + 0.08 * std::sin(x * 0.012)));
    hills << QPointF(width, height);
    p.drawPolygon(hills);
    p.setPen(Qt::white);
    // The title size follows the height but never drops below 8.
    QFont f("DejaVu Sans", qMax(8, height / 14), QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, height / 12, width, height / 5), Qt::AlignCenter, title);
    // Ends the painter so all drawing is done before the image is saved.
    p.end();
    return img.save(path);
}

bool writeBackdrop(const QString &path, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(10, 24, 48));
    g.setColorAt(1, QColor(24, 60, 96));
    p.fillRect(img.rect(), g);
    // Faint lines every 40 pixels at alpha 28.
    p.setPen(QPen(QColor(80, 231, 231, 28), 1));
    for (int x = 0; x < width; x += 40)
        p.drawLine(x, 0, x, height);
    for (int y = 0; y < height; y += 40)
        p.drawLine(0, y, width, y);
    p.end();
    return img.save(path);
}

static bool run(const QString &program, const QStringList &args, QString *error)
{
    // A program missing from the PATH is reported without trying to start it.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 is not installed").arg(program);
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // A timeout after 120 seconds, a crash or a non-zero exit code all fail; the error keeps the
    // last 400 bytes of the merged output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 failed: %2")
                         .arg(program, QString::fromLocal8Bit(process.readAll().right(400)));
        return false;
    }
    return true;
}

bool writeVideo(const QString &path, int seconds, QString *error)
{
    // A 640x360 test pattern at 25 frames per second with a 330 Hz tone, both lasting the given
    // seconds; -y overwrites an existing file and -shortest ends at the shorter stream.
    return run(
        QStringLiteral("ffmpeg"),
        {"-nostdin",  "-y",
         "-loglevel", "error",
         "-f",        "lavfi",
         "-i",        QStringLiteral("testsrc2=size=640x360:rate=25:duration=%1").arg(seconds),
         "-f",        "lavfi",
         "-i",        QStringLiteral("sine=frequency=330:duration=%1").arg(seconds),
         "-c:v",      "libx264",
         "-pix_fmt",  "yuv420p",
         "-c:a",      "aac",
         "-shortest", path},
        error);
}

bool writeVoice(const QString &path, const QString &sentence, QString *error)
{
    // Speech synthesis is tried first with no error string, so its failure stays silent; the
    // fallback makes a 2-second mono sine sweep from 440 to 660 Hz at 22050 Hz, and only its error
    // is reported.
    if (run(QStringLiteral("espeak-ng"), {"-s", "150", "-w", path, sentence}, nullptr))
        return true;
    return run(QStringLiteral("sox"),
               {"-n", "-r", "22050", "-c", "1", path, "synth", "2", "sine", "440-660"}, error);
}
