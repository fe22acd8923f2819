#pragma once

#include <QFont>
#include <QString>

class HoverPictureCache;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
struct ControlButtonInfo;
struct PageText;
struct RenderPage;
struct SchemeCanvas;

// Builds the widgets of a page the same way in both programs: the design widget with its
// background, control buttons, text boxes, the picture and the video marker. Geometry is
// given at page scale by the caller; the factory knows names, looks and behaviour.
class PageFactory
{
public:
    // Hover pictures are generated and cached through hovers when given; without a cache a
    // button has its stored pictures only.
    explicit PageFactory(HoverPictureCache *hovers = nullptr) : m_hovers(hovers) {}

    // The design widget of a page of that kind ("designPage"): a model view for a 3D page,
    // a label otherwise.
    static QWidget *createDesignPage(int kind, QWidget *parent);

    // The page's own background, or the canvas's when the page uses it.
    static void applyBackground(QWidget *designPage, const RenderPage &page,
                                const SchemeCanvas &canvas);

    // A control button ("designButton") with the stored text, colour, font and pictures.
    QPushButton *createControlButton(const ControlButtonInfo &info, QWidget *parent) const;

    // A text box ("designText") showing text at the given font; read-only boxes take no focus.
    static QPlainTextEdit *createTextBox(const PageText &text, const QFont &font, bool readOnly,
                                         QWidget *parent);
    // Gives an existing edit (the designer's own text-box class) the text box's look.
    static void setupTextBox(QPlainTextEdit *edit, const PageText &text, const QFont &font,
                             bool readOnly);

    // The picture label ("designMedia") of an image-and-text page, made when missing.
    static QLabel *pictureLabel(QWidget *designPage);
    // The invisible marker ("designVideo") where the video pane sits on a video page.
    static QLabel *videoMarker(QWidget *designPage);

private:
    HoverPictureCache *m_hovers;
};
