/*
 * Builds widgets that several dialog forms share: a positioned label, an OK/cancel row laid out by
 * a horizontal box, and the radio indicator style sheet. addOkCancelRow returns the OK button
 * directly and the cancel button through its out-parameter, which must point to writable storage.
 */
#include "dialogs/dialogform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace dialogform {

namespace {

const QSize ButtonSize(72, 28);
const int ButtonSpacing = 10;

QPushButton *addButton(QWidget *row, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, row);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(ButtonSize);
    // This relies on the row already having a layout; addOkCancelRow creates the QHBoxLayout
    // before the first call.
    row->layout()->addWidget(button);
    return button;
}

} // namespace

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QPushButton *addOkCancelRow(QWidget *body, int formWidth, int y, const QString &okText,
                            QPushButton **cancel)
{
    auto *row = new QWidget(body);
    row->setObjectName(QStringLiteral("buttonsParentWidget"));
    auto *layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("buttonLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ButtonSpacing);
    QPushButton *ok = addButton(row, "okBtn", okText);
    *cancel = addButton(row, "cancelBtn", QStringLiteral("取消"));
    // Two 72-pixel buttons and one 10-pixel gap make 154 pixels. In a 355-wide form the row starts
    // at x = 355 − 154 − 20 = 181.
    const int width = 2 * ButtonSize.width() + ButtonSpacing;
    row->setGeometry(formWidth - width - 20, y, width, ButtonSize.height());
    return ok;
}

QString choiceStyleSheet()
{
    return QStringLiteral(
        "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px;"
        " border: 1px solid #8a94a6; background-color: #243042; }"
        "QRadioButton::indicator:hover { border: 1px solid #d4e2ff; }"
        "QRadioButton::indicator:checked { border: 1px solid #d4e2ff;"
        " background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,"
        " stop: 0 #ffffff, stop: 0.4 #ffffff, stop: 0.5 #3d7eff, stop: 1 #3d7eff); }");
}

} // namespace dialogform
