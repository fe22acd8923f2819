/*
 * Runs the colour dialog, where palettes, hue strip, saturation/value square, preview, spin boxes
 * and a hexadecimal field all show one colour, and each edit spreads to the rest. Hue, saturation
 * and value are kept in m_hue, m_saturation and m_value, while the RGB boxes hold the colour on
 * show. Picker edits run from the hue strip to the square to the preview and back through
 * updateEditData; palette picks go through colorItemSelcSlot; box and field edits have their own
 * slots. m_updating, set by UpdatingScope, makes the spin-box slots return while the dialog writes
 * the boxes itself, since setValue emits valueChanged too.
 */
#include "dialogs/colordialog.h"

#include "dialogs/basiccolorarea.h"
#include "dialogs/colormath.h"
#include "dialogs/customcolorarea.h"
#include "dialogs/dialoginstance.h"
#include "dialogs/hcolorarea.h"
#include "dialogs/previewcolorarea.h"
#include "dialogs/svcolorarea.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace {

// Sets a flag for the lifetime of the scope: the dialog's own writes to its boxes must not
// come back through their valueChanged slots.
class UpdatingScope
{
public:
    // The previous value is restored rather than false, so a scope opened inside another leaves
    // the flag set until the outer one ends.
    explicit UpdatingScope(bool &flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~UpdatingScope() { m_flag = m_previous; }
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

constexpr int FieldColumn = 572;
constexpr int RowPitch = 34;

const char *const ExtraStyle = R"(
QSpinBox {
    background-color: #243042;
    border: 1px solid #56627a;
    border-radius: 3px;
    padding: 2px 2px;
}
QSpinBox:focus {
    border: 1px solid #3d7eff;
}
)";

} // namespace

ColorDialog::ColorDialog(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("ColorDialog"));
    setWindowTitle(QStringLiteral("颜色设置"));
    QWidget *body = createFrameWidgets(QSize(713, 407));
    buildPalettes(body);
    buildPickers(body);
    // The fields get their start values here, before connectParts, so these writes run no slots.
    buildFields(body);

    auto *okBtn = new QPushButton(QStringLiteral("确定"), body);
    okBtn->setObjectName(QStringLiteral("okBtn"));
    okBtn->setGeometry(FieldColumn, 330, 62, 28);
    auto *cancelBtn = new QPushButton(QStringLiteral("取消"), body);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setGeometry(FieldColumn + 70, 330, 62, 28);

    setStyleSheet(QString::fromLatin1(ExtraStyle));
    // The frame connects OK and cancel (and the close button) to onOk()/onCancel(), which
    // lead to okBtnClickedSlot()/cancelBtnClickedSlot().
    setupFrame(QStringLiteral("编辑颜色"), okBtn, cancelBtn);
    // Last, since every connection needs all parts built.
    connectParts();
}

ColorDialog *ColorDialog::instanceFor(QWidget *window)
{
    return dialogInstance<ColorDialog>(window);
}

void ColorDialog::buildPalettes(QWidget *body)
{
    auto *basicGroup = new QGroupBox(QStringLiteral("基本颜色"), body);
    basicGroup->setGeometry(12, 8, 238, 222);
    m_basicArea = new BasicColorArea(basicGroup);
    m_basicArea->setObjectName(QStringLiteral("basicColorWgt"));
    m_basicArea->setGeometry(12, 24, 214, 187);

    auto *customGroup = new QGroupBox(QStringLiteral("自定义颜色"), body);
    customGroup->setGeometry(12, 236, 238, 84);
    m_customArea = new CustomColorArea(customGroup);
    m_customArea->setObjectName(QStringLiteral("customColorWgt"));
    m_customArea->setGeometry(12, 24, 214, 52);

    m_addCustomBtn = new QPushButton(QStringLiteral("添加到自定义颜色"), body);
    m_addCustomBtn->setObjectName(QStringLiteral("addCustomColorBtn"));
    m_addCustomBtn->setGeometry(12, 330, 238, 28);
}

void ColorDialog::buildPickers(QWidget *body)
{
    m_svArea = new SVColorArea(body);
    m_svArea->setObjectName(QStringLiteral("svColorWgt"));
    m_svArea->move(264, 14);

    // The strip's own top margin lines its ends up with the square's.
    m_hueArea = new HColorArea(body);
    m_hueArea->setObjectName(QStringLiteral("hColorWgt"));
    m_hueArea->move(528, 14 - HColorArea::TopMargin);

    auto *currentLabel = new QLabel(QStringLiteral("当前颜色"), body);
    currentLabel->setGeometry(264, 280, 128, 20);
    currentLabel->setAlignment(Qt::AlignCenter);
    auto *newLabel = new QLabel(QStringLiteral("新的颜色"), body);
    newLabel->setGeometry(392, 280, 128, 20);
    newLabel->setAlignment(Qt::AlignCenter);
    m_previewArea = new PreviewColorArea(body);
    m_previewArea->setObjectName(QStringLiteral("previewWgt"));
    m_previewArea->setGeometry(264, 302, 256, 56);
}

QSpinBox *ColorDialog::addSpinBox(QWidget *body, const char *name, const QString &label, int row,
                                  int maximum, int start)
{
    // Rows lie 34 apart from 10: row 6, alpha, sits at y 214, and the field's row 7 at 248.
    const int y = 10 + row * RowPitch;
    auto *text = new QLabel(label, body);
    text->setGeometry(FieldColumn, y, 72, 26);
    auto *box = new QSpinBox(body);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(FieldColumn + 72, y, 62, 26);
    box->setRange(0, maximum);
    box->setValue(start);
    box->setAccelerated(true);
    text->setBuddy(box);
    return box;
}

void ColorDialog::buildFields(QWidget *body)
{
    // 360 is let through; colorFromHsv wraps it to 0.
    m_hBox = addSpinBox(body, "hSpinBox", QStringLiteral("色调(H):"), 0, 360, 0);
    m_hBox->setSuffix(QStringLiteral("度"));
    m_sBox = addSpinBox(body, "sSpinBox", QStringLiteral("饱和度(S):"), 1, 255, 0);
    m_vBox = addSpinBox(body, "vSpinBox", QStringLiteral("亮度(V):"), 2, 255, 0);
    m_rBox = addSpinBox(body, "rSpinBox", QStringLiteral("红(R):"), 3, 255, 0);
    m_gBox = addSpinBox(body, "gSpinBox", QStringLiteral("绿(G):"), 4, 255, 0);
    m_bBox = addSpinBox(body, "bSpinBox", QStringLiteral("蓝(B):"), 5, 255, 0);
    // Alpha starts opaque and is connected to no slot; only color(true) reads it.
    m_alphaBox = addSpinBox(body, "alphaSpinBox", QStringLiteral("透明(A):"), 6, 255, 255);

    const int y = 10 + 7 * RowPitch;
    auto *hash = new QLabel(QStringLiteral("#"), body);
    hash->setGeometry(FieldColumn, y, 48, 26);
    hash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_colorEdit = new QLineEdit(body);
    m_colorEdit->setObjectName(QStringLiteral("colorEdit"));
    m_colorEdit->setFixedSize(72, 26);
    m_colorEdit->move(FieldColumn + 62, y);
    // Six digits at most: a longer text would stand for no colour at all.
    m_colorEdit->setMaxLength(6);
    // The validator takes lowercase digits only, up to six.
    m_colorEdit->setValidator(new QRegularExpressionValidator(hexFieldExpression(), m_colorEdit));
    m_colorEdit->setText(QStringLiteral("000000"));
    hash->setBuddy(m_colorEdit);
}

void ColorDialog::connectParts()
{
    connect(m_hueArea, &HColorArea::hueChangedSignal, m_svArea, &SVColorArea::hueChangedSlot);
    connect(m_svArea, &SVColorArea::svChangedSignal, m_previewArea,
            &PreviewColorArea::svChangedSlot);
    connect(m_previewArea, &PreviewColorArea::svChangedSignal, this, &ColorDialog::updateEditData);
    connect(m_basicArea, &BasicColorArea::colorItemSelcSignal, this,
            &ColorDialog::colorItemSelcSlot);
    connect(m_customArea, &CustomColorArea::colorItemSelcSignal, this,
            &ColorDialog::colorItemSelcSlot);
    // textEdited comes from typing only, so the dialog's own setText never reaches
    // editChangedSlot.
    connect(m_colorEdit, &QLineEdit::textEdited, this, &ColorDialog::editChangedSlot);
    connect(m_colorEdit, &QLineEdit::editingFinished, this, &ColorDialog::editFinishedSlot);
    connect(m_addCustomBtn, &QPushButton::clicked, this, &ColorDialog::addCustomColorSlot);
    // QOverload selects the int form of valueChanged.
    const auto valueChanged = QOverload<int>::of(&QSpinBox::valueChanged);
    connect(m_hBox, valueChanged, this, &ColorDialog::hValueChangedSlot);
    connect(m_sBox, valueChanged, this, &ColorDialog::sValueChangedSlot);
    connect(m_vBox, valueChanged, this, &ColorDialog::vValueChangedSlot);
    connect(m_rBox, valueChanged, this, &ColorDialog::rValueChangedSlot);
    connect(m_gBox, valueChanged, this, &ColorDialog::gValueChangedSlot);
    connect(m_bBox, valueChanged, this, &ColorDialog::bValueChangedSlot);
}

void ColorDialog::setColor(const QColor &color)
{
    // A preset takes the same path as a palette pick.
    colorItemSelcSlot(color);
}

QColor ColorDialog::color(bool withAlpha) const
{
    return QColor(m_rBox->value(), m_gBox->value(), m_bBox->value(),
                  withAlpha ? m_alphaBox->value() : 255);
}

QColor ColorDialog::hsvColor() const
{
    // Built from the stored HSV, not from the boxes.
    return colorFromHsv(m_hue, m_saturation, m_value);
}

void ColorDialog::setHsvBoxes(int hue, int saturation, int value)
{
    m_hBox->setValue(hue);
    m_sBox->setValue(saturation);
    m_vBox->setValue(value);
}

void ColorDialog::setRgbBoxes(const QColor &color)
{
    m_rBox->setValue(color.red());
    m_gBox->setValue(color.green());
    m_bBox->setValue(color.blue());
}

void ColorDialog::colorItemSelcSlot(const QColor &color)
{
    // An invalid colour would read as black with hue −1; keep the current pick instead.
    if (!color.isValid())
        return;
    // Keeps the box and field writes below from running the spin-box slots.
    UpdatingScope updating(m_updating);
    m_hueArea->setHue(hsvOf(color).hue);
    m_svArea->setColor(color);
    // Whole-number hue, saturation and value cannot hold every RGB colour; the boxes, the
    // field and the preview show the picked colour itself so that OK answers exactly what was
    // picked.
    m_previewArea->setNewColor(QColor(color.rgb()));
    showRgb(color);
}

void ColorDialog::updateEditData(int hue, int saturation, int value)
{
    // Reached from the preview after the hue strip or the square moved; the RGB boxes and field
    // then show the HSV colour.
    UpdatingScope updating(m_updating);
    m_hue = hue;
    m_saturation = saturation;
    m_value = value;
    setHsvBoxes(hue, saturation, value);
    showRgb(hsvColor());
}

void ColorDialog::showRgb(const QColor &color)
{
    setRgbBoxes(color);
    // hexText writes lowercase, which the field's validator accepts.
    m_colorEdit->setText(hexText(color));
}

void ColorDialog::showHsvColor()
{
    const QColor color = hsvColor();
    m_previewArea->setNewColor(color);
    showRgb(color);
}

void ColorDialog::takeRgbColor(const QColor &color)
{
    // A grey answers hue −1 and is stored as such, while the hue box, whose range starts at 0,
    // clamps it to 0.
    const Hsv hsv = hsvOf(color);
    m_hue = hsv.hue;
    m_saturation = hsv.saturation;
    m_value = hsv.value;
    m_hueArea->setHue(m_hue);
    m_svArea->setHsv(m_hue, m_saturation, m_value);
    m_previewArea->setNewColor(color);
    // The caller holds the updating scope, so these box writes run no slots.
    setHsvBoxes(m_hue, m_saturation, m_value);
}

void ColorDialog::hValueChangedSlot(int hue)
{
    // Returns while the dialog writes the box itself, so only the user's edits go on.
    if (m_updating)
        return;
    UpdatingScope updating(m_updating);
    m_hue = hue;
    m_hueArea->setHue(hue);
    // Both the strip and the square take the hue, since here it comes from the box and not from
    // the strip's signal.
    m_svArea->setHue(hue);
    showHsvColor();
}

void ColorDialog::sValueChangedSlot(int saturation)
{
    if (m_updating)
        return;
    UpdatingScope updating(m_updating);
    m_saturation = saturation;
    m_svArea->setSaturation(saturation);
    // Saturation and value live in the square only, so the strip is left alone.
    showHsvColor();
}

void ColorDialog::vValueChangedSlot(int value)
{
    if (m_updating)
        return;
    UpdatingScope updating(m_updating);
    m_value = value;
    m_svArea->setValue(value);
    showHsvColor();
}

void ColorDialog::pickFromRgbBoxes()
{
    if (m_updating)
        return;
    UpdatingScope updating(m_updating);
    // All three boxes are read together, whichever one changed; alpha is left out.
    const QColor picked = color(false);
    takeRgbColor(picked);
    // The RGB boxes are not rewritten, so the picked values stay exact even where HSV would round
    // them.
    m_colorEdit->setText(hexText(picked));
}

void ColorDialog::rValueChangedSlot(int)
{
    pickFromRgbBoxes();
}

void ColorDialog::gValueChangedSlot(int)
{
    pickFromRgbBoxes();
}

void ColorDialog::bValueChangedSlot(int)
{
    pickFromRgbBoxes();
}

void ColorDialog::editChangedSlot(const QString &text)
{
    // No m_updating check: textEdited comes only from typing, never from the dialog's own writes.
    UpdatingScope updating(m_updating);
    // The text stays as typed; only the boxes and the pickers follow it.
    const QColor color = colorFromHexText(text);
    takeRgbColor(color);
    // takeRgbColor leaves the RGB boxes alone, so they are set here.
    setRgbBoxes(color);
}

void ColorDialog::editFinishedSlot()
{
    // Fills the text out to six digits, e.g. "ff" to "0000ff" and "abc" to "aabbcc", the same
    // colour editChangedSlot already took, so nothing else needs updating.
    m_colorEdit->setText(completedHexText(m_colorEdit->text()));
}

// The RGB boxes always hold the colour on show: the HSV colour, or the exact colour of a pick
// from a palette, the RGB boxes or the field.
void ColorDialog::addCustomColorSlot()
{
    // Opaque: the alpha box is not passed on.
    m_customArea->addColor(color(false));
}

void ColorDialog::okBtnClickedSlot()
{
    // The preview's current colour becomes the accepted one, so the next use shows it as current;
    // repaint draws it at once, before done closes the dialog.
    m_previewArea->setCurrentColor(color(false));
    m_previewArea->repaint();
    done(1);
}

void ColorDialog::cancelBtnClickedSlot()
{
    // The preview's current colour is left as it was.
    done(0);
}
