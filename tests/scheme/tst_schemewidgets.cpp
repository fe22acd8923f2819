// The widget adapters: what each reads from the designer's widgets and hands
// to the document.
#include "schemefixtures.h"

#include "pages/schemewidgets.h"
#include "scheme/appearscheme.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the free adapter functions that copy a widget's geometry, palette role, font and text
// into a page of a fresh AppearScheme, and checks that each one refuses null input without
// touching the document.
class TestSchemeWidgets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void textBox();
    void controlButton();
    void media();
    void nullWidgetsChangeNothing();

private:
    // Replaced before every test slot, so each test's document and media files sit in a new
    // temporary directory and the previous one is removed when the old pointer is released.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSchemeWidgets::init()
{
    // init runs before each test slot; without the reset, tests would share files and a document
    // written by one could be seen by the next.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSchemeWidgets::textBox()
{
    AppearScheme doc(m_dir->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QPlainTextEdit edit;
    edit.setGeometry(12, 34, 200, 80);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Text, QColor(10, 200, 30));
    // Base gets a different colour so the test can only pass if the adapter reads the Text role
    // and not the background role.
    palette.setColor(QPalette::Base, QColor(1, 1, 1)); // not the text colour
    edit.setPalette(palette);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(30);
    edit.setFont(font);
    edit.setPlainText(QStringLiteral("第一行\nsecond line"));

    QVERIFY(addText(doc, page, &edit));
    // The same widget is added twice: the page keeps both entries, with ids drawn in order, 1 then
    // 2, rather than the second replacing the first.
    QVERIFY(addText(doc, page, &edit));
    QCOMPARE(page->texts.size(), 2);
    const PageText &text = page->texts.first();
    QCOMPARE(text.id, 1);
    QCOMPARE(page->texts.at(1).id, 2);
    QCOMPARE(text.geometry, QRect(12, 34, 200, 80));
    QCOMPARE(text.reserved, 0);
    QCOMPARE(text.color, QColor(10, 200, 30));
    // The whole font is carried over from the widget, so its point size of 30 survives as well.
    QCOMPARE(text.font, edit.font());
    QCOMPARE(text.font.pointSize(), 30);
    QCOMPARE(text.text, QStringLiteral("第一行\nsecond line"));
}

void TestSchemeWidgets::controlButton()
{
    AppearScheme doc(m_dir->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::Model, QStringLiteral("p"));
    QPushButton button(QStringLiteral("下一页"));
    button.setGeometry(5, 6, 120, 40);
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, QColor(200, 100, 0));
    // Text gets a different colour so the test proves the caption colour comes from ButtonText.
    palette.setColor(QPalette::Text, QColor(1, 2, 3)); // not the caption colour
    button.setPalette(palette);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(22);
    button.setFont(font);
    const QString picture = QStringLiteral(":/res/dialog/controlButtons/button-03.png");

    // Style 3 and the same resource path for the normal and hover images; the button is stored on
    // the page itself, not in a list.
    setControlButton(doc, page, &button, 3, picture, picture);
    const ControlButtonInfo &info = page->button;
    QCOMPARE(info.id, 1);
    QVERIFY(info.visible);
    QCOMPARE(info.geometry, QRect(5, 6, 120, 40));
    QCOMPARE(info.textColor, QColor(200, 100, 0));
    QCOMPARE(info.font.pixelSize(), 22);
    QCOMPARE(info.text, QStringLiteral("下一页"));
    QCOMPARE(info.style, 3);
    QCOMPARE(info.image, picture);
    QCOMPARE(info.hoverImage, picture);

    // Only the caption and position change here; the size stays 120 x 40, which the expected
    // geometry reflects.
    button.setText(QStringLiteral("返回"));
    button.move(50, 60);
    // saveControlButton re-reads text and geometry from the widget but keeps the id and style set
    // earlier, so saving does not draw a new id.
    saveControlButton(doc, page, &button);
    QCOMPARE(info.id, 1);
    QCOMPARE(info.text, QStringLiteral("返回"));
    QCOMPARE(info.geometry, QRect(50, 60, 120, 40));
    QCOMPARE(info.style, 3);
}

void TestSchemeWidgets::media()
{
    AppearScheme doc(m_dir->filePath(QStringLiteral("show.lmra")));
    const QString picture = m_dir->filePath(QStringLiteral("a.png"));
    QVERIFY(writePicture(picture, Qt::red));
    const QString video = m_dir->filePath(QStringLiteral("v.mp4"));
    // The video file holds plain bytes, yet setVideo is expected to succeed, so the adapter does
    // not decode it.
    QVERIFY(writeBytes(video, "not really a video"));

    RenderPage *pictures = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QLabel label;
    label.setGeometry(1, 2, 30, 40);
    QVERIFY(setPicture(doc, pictures, &label, picture));
    QCOMPARE(pictures->media.first().geometry, QRect(1, 2, 30, 40));
    QCOMPARE(pictures->media.first().kind, MediaKind::Picture);
    // The picture is loaded from the file into a pixmap when it is set, not only recorded as a
    // path.
    QVERIFY(!pictures->media.first().pixmap.isNull());
    label.setGeometry(3, 4, 50, 60);
    // updateMediaGeometry copies the label's new geometry into the page's first media entry.
    updateMediaGeometry(doc, pictures, &label);
    QCOMPARE(pictures->media.first().geometry, QRect(3, 4, 50, 60));

    RenderPage *videos = doc.createPage(RenderPageKind::Video, QStringLiteral("v"));
    QWidget pane;
    pane.setGeometry(5, 6, 70, 80);
    QVERIFY(setVideo(doc, videos, &pane, video));
    QCOMPARE(videos->media.first().geometry, QRect(5, 6, 70, 80));
    QCOMPARE(videos->media.first().kind, MediaKind::Video);

    RenderPage *models = doc.createPage(RenderPageKind::Model, QStringLiteral("m"));
    QWidget view;
    view.setGeometry(0, 0, 640, 480);
    // The model path does not exist on disk, yet setModel succeeds and stores the path exactly as
    // given.
    QVERIFY(setModel(doc, models, &view, QStringLiteral("/models/a.obj")));
    QCOMPARE(models->media.first().geometry, QRect(0, 0, 640, 480));
    QCOMPARE(models->media.first().file, QStringLiteral("/models/a.obj"));
    doc.commitFiles(false);
}

void TestSchemeWidgets::nullWidgetsChangeNothing()
{
    AppearScheme doc(m_dir->filePath(QStringLiteral("show.lmra")));
    const QString picture = m_dir->filePath(QStringLiteral("a.png"));
    QVERIFY(writePicture(picture, Qt::red));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QPlainTextEdit edit;
    QLabel label;

    QVERIFY(!addText(doc, page, nullptr));
    QVERIFY(!addText(doc, nullptr, &edit));
    QVERIFY(!setPicture(doc, page, nullptr, picture));
    QVERIFY(!setPicture(doc, nullptr, &label, picture));
    // An empty path is refused even with a valid page and label.
    QVERIFY(!setPicture(doc, page, &label, QString()));
    // A null widget is refused even though the path names a file that exists.
    QVERIFY(!setVideo(doc, page, nullptr, picture));
    QVERIFY(!setModel(doc, page, nullptr, QStringLiteral("/m.obj")));
    QVERIFY(!setModel(doc, nullptr, &label, QStringLiteral("/m.obj")));
    // These three return nothing; the checks below show they left the page as it was.
    updateMediaGeometry(doc, page, nullptr);
    saveControlButton(doc, page, nullptr);
    setControlButton(doc, page, nullptr, 1, QString(), QString());
    QVERIFY(page->texts.isEmpty());
    QVERIFY(page->media.isEmpty());
    QCOMPARE(page->button.id, 0);
    QVERIFY(!page->button.visible);
    // The revision stays 0, so none of the refused calls counted as a change to the page.
    QCOMPARE(page->revision, 0);
    // The picture written above was never registered with the document, because every call that
    // named it was refused.
    QVERIFY(doc.addedFiles().isEmpty());
    // No id was drawn by the refused calls.
    QVERIFY(addText(doc, page, &edit));
    QCOMPARE(page->texts.first().id, 1);
}

QTEST_MAIN(TestSchemeWidgets)
#include "tst_schemewidgets.moc"
