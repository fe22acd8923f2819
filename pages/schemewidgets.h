#pragma once

#include <QString>

class AppearScheme;
class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QWidget;
struct ControlButtonFace;
struct PageText;
struct RenderPage;

// The designer's widgets as sources of the document's values: each adapter
// reads what the widget shows (geometry, font, palette colour, text) and hands
// it to the document's value operation. A null widget changes nothing and
// gives false, as a null page does.

// What a text box shows: geometry, the palette's Text colour in the current
// colour group, font and plain text (id and reserved are left 0).
PageText pageTextOf(const QPlainTextEdit &edit);
// What a button shows: geometry, the palette's ButtonText colour, font and text.
ControlButtonFace controlButtonFaceOf(const QAbstractButton &button);

bool addText(AppearScheme &scheme, RenderPage *page, const QPlainTextEdit *edit);
bool setPicture(AppearScheme &scheme, RenderPage *page, const QLabel *label,
                const QString &picturePath);
bool setVideo(AppearScheme &scheme, RenderPage *page, const QWidget *videoWidget,
              const QString &videoPath);
bool setModel(AppearScheme &scheme, RenderPage *page, const QWidget *modelView,
              const QString &modelPath);
void updateMediaGeometry(AppearScheme &scheme, RenderPage *page, const QWidget *widget);
void saveControlButton(AppearScheme &scheme, RenderPage *page, const QAbstractButton *button);
void setControlButton(AppearScheme &scheme, RenderPage *page, const QAbstractButton *button,
                      int style, const QString &image, const QString &hoverImage);
