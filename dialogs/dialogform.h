#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Pieces the designer's dialog forms share, built in code.
namespace dialogform {

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry);

// The OK and cancel row "buttonsParentWidget"/"buttonLayout" with "okBtn" (reading okText)
// and "cancelBtn" "取消", right-aligned 20 pixels from the edge of a body formWidth wide.
QPushButton *addOkCancelRow(QWidget *body, int formWidth, int y, const QString &okText,
                            QPushButton **cancel);

// Rules the designer's dialogs add to the common dialog style: radio indicators that show
// on the dark body whether they are chosen or not.
QString choiceStyleSheet();

} // namespace dialogform
