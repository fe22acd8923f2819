/*
 * Builds the size dialog: four integer fields for left, top, width and height in one group box,
 * over an OK and Cancel row. The caller fills the fields with setComponentGeometry, shows the
 * dialog, and reads componentGeometry once it is accepted; both directions go through
 * componentrules' fieldsOf and geometryOf. onOk keeps the dialog open while componentrules refuses
 * the typed width or height.
 */
#include "dialogs/adjustgeometry.h"

#include "dialogs/componentrules.h"
#include "dialogs/dialogform.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace componentrules;

namespace {

// Fixed dialog size; the group and the button row are placed in absolute pixels inside it.
const QSize FormSize(361, 222);

} // namespace

AdjustGeometry::AdjustGeometry(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("AdjustGeometry"));
    setWindowTitle(QStringLiteral("设置大小"));
    QWidget *body = createFrameWidgets(FormSize);
    auto *group = new QGroupBox(QStringLiteral("设置大小"), body);
    group->setObjectName(QStringLiteral("sizeGroupBox"));
    group->setGeometry(15, 8, 331, 120);

    // Each field is a label 60 pixels wide with an 80-pixel edit two pixels to its right: at x 15
    // the edit spans 77 to 157.
    const auto addField = [group](int x, int y, const char *label, const QString &text,
                                  const char *edit) {
        dialogform::addLabel(group, label, text, QRect(x, y, 60, 26));
        auto *field = new QLineEdit(group);
        field->setObjectName(QLatin1String(edit));
        field->setGeometry(x + 62, y, 80, 26);
        // Only integers from 0 to GeometryFieldMax can be typed, so a position can never be
        // negative.
        field->setValidator(new QIntValidator(0, GeometryFieldMax, field));
        return field;
    };
    m_left = addField(15, 30, "leftLabel", QStringLiteral("左边距："), "leftLineEdit");
    m_top = addField(175, 30, "topLabel", QStringLiteral("上边距："), "topLineEdit");
    m_width = addField(15, 72, "widthLabel", QStringLiteral("宽度："), "widthLineEdit");
    m_height = addField(175, 72, "heightLabel", QStringLiteral("高度："), "heightLineEdit");

    QPushButton *cancel = nullptr;
    // The button row sits at y 142, below the group box, which ends at 128.
    QPushButton *ok =
        dialogform::addOkCancelRow(body, FormSize.width(), 142, QStringLiteral("确定"), &cancel);
    // The title bar keeps the canvas dialog's title; only the window title is the dialog's own.
    setupFrame(QStringLiteral("画布大小"), ok, cancel);
}

void AdjustGeometry::setComponentGeometry(const QRect &geometry)
{
    const GeometryFields fields = fieldsOf(geometry);
    m_left->setText(QString::number(fields.left));
    m_top->setText(QString::number(fields.top));
    m_width->setText(QString::number(fields.width));
    m_height->setText(QString::number(fields.height));
}

QRect AdjustGeometry::componentGeometry() const
{
    // An empty field reads as 0, because toInt returns 0 for text it cannot parse.
    return geometryOf({m_left->text().toInt(), m_top->text().toInt(), m_width->text().toInt(),
                       m_height->text().toInt()});
}

void AdjustGeometry::onOk()
{
    // The check runs on the typed values sent through geometryOf and back through fieldsOf, the
    // same path the caller's result takes.
    switch (refusedGeometryField(fieldsOf(componentGeometry()))) {
    case GeometryField::Width:
        m_width->setFocus();
        return;
    case GeometryField::Height:
        m_height->setFocus();
        return;
    case GeometryField::None:
        break;
    }
    // Only a geometry with no refused field reaches the base class's onOk.
    FramelessDialog::onOk();
}
