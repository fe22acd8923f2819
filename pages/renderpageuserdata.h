#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QPlainTextEdit;
class QPushButton;
struct RenderPage;
struct SchemeCanvas;

// What a program remembers about a built page, attached to its "designPage" widget so that a
// re-layout can place every component again from its canvas geometry. It is a child object of
// that widget (Qt's user-data slots are deprecated), so it lives exactly as long.
class RenderPageUserData : public QObject
{
    Q_OBJECT
public:
    explicit RenderPageUserData(QObject *owner) : QObject(owner) {}

    struct Button
    {
        RenderPage *target; // the page the button leads to
        QPushButton *button;
    };
    struct Text
    {
        QPlainTextEdit *edit;
        QRect geometry;
        QFont font;
    };
    struct Media
    {
        QWidget *widget;
        QRect geometry;
    };

    QString pageId;
    int kind = 0;
    RenderPage *page = nullptr; // owned by the document, which outlives every page widget
    int canvasRevision = 0;
    int pageRevision = 0;
    QList<Button> buttons;
    QList<Text> texts;
    QList<Media> media;

    // Remembers page as built now: its id and kind, and the canvas and page revisions applied.
    void describe(RenderPage *built, const SchemeCanvas &canvas);

    // The button on this page that leads to target, or null.
    QPushButton *buttonTo(const RenderPage *target) const;

    static RenderPageUserData *of(const QObject *widget);
};
