/*
 * Runs the canvas-size dialog on top of the canvasrules functions: the widgets show and edit a
 * size, while the dialog keeps the loaded or accepted size, the ratio, the orientation, that
 * orientation's ratio list and the bounds it last applied. setOrientation and applyBounds move
 * that state into the widgets, and the button and field slots call them. Each ratio button's id
 * equals its index in m_ratioList, so a checked id always reads from the current orientation's
 * list. OK hands the typed size to checkCanvas and stores only an accepted result.
 */
#include "dialogs/canvassetup.h"

#include "dialogs/dialogform.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <tuple>

using namespace canvasrules;

namespace {

const QSize FormSize(471, 375);
using dialogform::addLabel;

QString ratioText(const Ratio &ratio)
{
    return QStringLiteral("%1:%2").arg(ratio.width).arg(ratio.height);
}

QString boundsText(int minimum, int maximum)
{
    return QStringLiteral("最小%1 最大%2").arg(minimum).arg(maximum);
}

} // namespace

CanvasSetup::CanvasSetup(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("CanvasSetup"));
    setWindowTitle(QStringLiteral("画布大小"));
    // Filled before the widgets: the ratio buttons take their labels from it, and the
    // local-information group looks the screen up in it.
    m_ratioList = ratioList(Orientation::Landscape);
    QWidget *body = createFrameWidgets(FormSize);
    buildSizeGroup(body);
    buildLocalGroup(body);
    QPushButton *cancel = nullptr;
    QPushButton *ok =
        dialogform::addOkCancelRow(body, FormSize.width(), 292, QStringLiteral("确定"), &cancel);

    // A ratio button must be checked, or selectedRatio answers null and the size fields stop
    // following each other.
    m_screenTypeGroup->button(0)->setChecked(true);
    m_ratioGroup->button(0)->setChecked(true);
    // The default 960×540 is landscape; this applies its bounds, which replace the placeholder
    // tips set while building.
    setOrientation(orientationOf(m_size), m_size);
    setStyleSheet(dialogform::choiceStyleSheet());
    setupFrame(QStringLiteral("画布大小"), ok, cancel);
}

void CanvasSetup::buildSizeGroup(QWidget *body)
{
    auto *group = new QGroupBox(QStringLiteral("大小设置"), body);
    group->setObjectName(QStringLiteral("sizeGroupBox"));
    group->setGeometry(15, 8, 441, 185);

    const auto addSizeRow = [group](int y, const char *label, const QString &text, const char *edit,
                                    const char *tips) {
        addLabel(group, label, text, QRect(20, y, 50, 26));
        auto *field = new QLineEdit(group);
        field->setObjectName(QLatin1String(edit));
        field->setGeometry(75, y, 120, 26);
        auto *validator = new QIntValidator(field);
        field->setValidator(validator);
        // The form's placeholder tips; the bounds replace them before the dialog shows.
        QLabel *tipsLabel = addLabel(group, tips, QString(), QRect(205, y, 220, 26));
        return std::make_tuple(field, validator, tipsLabel);
    };
    std::tie(m_widthEdit, m_widthValidator, m_widthTips) =
        addSizeRow(28, "widthLabel", QStringLiteral("宽度："), "widthLineEdit", "widthTipsLabel");
    std::tie(m_heightEdit, m_heightValidator, m_heightTips) = addSizeRow(
        62, "heightLabel", QStringLiteral("高度："), "heightLineEdit", "heightTipsLabel");
    m_widthTips->setText(boundsText(960, 2560));
    m_heightTips->setText(boundsText(540, 1600));
    // textEdited fires only for typing, not for setText, so one field writing the other cannot set
    // off the other's slot in turn.
    connect(m_widthEdit, &QLineEdit::textEdited, this, &CanvasSetup::onWidthChanged);
    connect(m_heightEdit, &QLineEdit::textEdited, this, &CanvasSetup::onHeightChanged);

    addLabel(group, "ratioLabel", QStringLiteral("比例："), QRect(20, 96, 50, 24));
    m_ratioGroup = new QButtonGroup(this);
    for (int i = 0; i < RatioCount; ++i) {
        auto *radio = new QRadioButton(ratioText(m_ratioList[i]), group);
        radio->setObjectName(QStringLiteral("ratioRadioButton%1").arg(i));
        // Three per row: button 4 sits at x 75 + 110 = 185, y 96 + 26 = 122.
        radio->setGeometry(75 + (i % 3) * 110, 96 + (i / 3) * 26, 100, 24);
        m_ratioGroup->addButton(radio, i);
        connect(radio, &QRadioButton::clicked, this, &CanvasSetup::onRatioChanged);
    }

    addLabel(group, "screenTypeLabel", QStringLiteral("屏幕："), QRect(20, 150, 50, 24));
    m_screenTypeGroup = new QButtonGroup(this);
    const QString screenTexts[] = {QStringLiteral("横屏"), QStringLiteral("竖屏")};
    for (int i = 0; i < 2; ++i) {
        auto *radio = new QRadioButton(screenTexts[i], group);
        radio->setObjectName(QStringLiteral("screenTypeRadioButton%1").arg(i));
        radio->setGeometry(75 + i * 110, 150, 100, 24);
        // Id 0 is landscape and 1 portrait, as setOrientation and onScreenTypeRadioChanged both
        // assume.
        m_screenTypeGroup->addButton(radio, i);
        connect(radio, &QRadioButton::clicked, this, &CanvasSetup::onScreenTypeRadioChanged);
    }
}

void CanvasSetup::buildLocalGroup(QWidget *body)
{
    addLabel(body, "tipsLabel", QStringLiteral("* 作品展示时，在非全屏状态下的默认窗口大小"),
             QRect(15, 198, 441, 22));

    auto *group = new QGroupBox(QStringLiteral("本机信息"), body);
    group->setObjectName(QStringLiteral("localSizeGroupBox"));
    group->setGeometry(15, 222, 441, 58);
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize();
    addLabel(
        group, "screenResolutionLabel",
        QStringLiteral("本机屏幕分辨率: %1*%2").arg(screenSize.width()).arg(screenSize.height()),
        QRect(20, 24, 220, 24));
    // Looked up in the landscape list, the one in place while the constructor builds; -1 leaves
    // the ratio label empty.
    const int id = findScreenRatio(m_ratioList, screenSize);
    addLabel(group, "screenRatioLabel",
             id < 0 ? QString() : QStringLiteral("比例: %1").arg(ratioText(m_ratioList[id])),
             QRect(250, 24, 170, 24));
}

QPair<int, int> CanvasSetup::canvasRatio() const
{
    const Ratio *selected = selectedRatio();
    const Ratio ratio = selected ? *selected : m_ratioList[0];
    return qMakePair(ratio.width, ratio.height);
}

void CanvasSetup::resetCanvas()
{
    setCanvas(960, 540, 16, 9);
    setOrientation(Orientation::Landscape, m_size);
}

void CanvasSetup::setCanvas(int width, int height, int ratioWidth, int ratioHeight)
{
    m_size = QSize(width, height);
    // The ratio is stored before setOrientation, which turns it to the size's orientation and
    // loads that orientation's list, so findRatio compares like with like.
    m_ratio = Ratio{ratioWidth, ratioHeight};
    setOrientation(orientationOf(m_size), m_size);
    const int id = findRatio(m_ratioList, m_ratio);
    if (id >= 0) {
        // m_ratio already equals the found entry and setOrientation applied its bounds, so
        // checking the button is all that is left.
        selectRatio(id);
        return;
    }
    // A proportion the dialog does not offer (or none at all, from a damaged project): take
    // the first one, with the bounds and the fields that belong to it.
    selectRatio(0);
    m_ratio = m_ratioList[0];
    // The width is kept and the height derived in either orientation, unlike onRatioChanged, which
    // keeps the height in portrait.
    m_size.setHeight(sideAtRatio(width, m_ratio.width, m_ratio.height));
    applyBounds();
    showSize(m_size);
}

void CanvasSetup::setOrientation(Orientation orientation, const QSize &size)
{
    m_orientation = orientation;
    // The ratio is turned along with the size, so m_ratio and the bounds computed from it stay in
    // the same orientation.
    m_ratio = orientedRatio(m_ratio, orientation);
    m_screenTypeGroup->button(orientation == Orientation::Landscape ? 0 : 1)->setChecked(true);
    // The checked id is kept while the labels change, so the same button now selects that position
    // in the new list.
    m_ratioList = ratioList(orientation);
    for (int i = 0; i < RatioCount; ++i)
        m_ratioGroup->button(i)->setText(ratioText(m_ratioList[i]));
    applyBounds();
    showSize(orientedSize(size, orientation));
}

void CanvasSetup::applyBounds()
{
    // m_bounds is kept for onOk, which checks against the same bounds the validators and tips
    // show.
    m_bounds = canvasrules::bounds(m_orientation, m_ratio);
    m_widthValidator->setRange(m_bounds.minWidth, m_bounds.maxWidth);
    m_heightValidator->setRange(m_bounds.minHeight, m_bounds.maxHeight);
    m_widthTips->setText(boundsText(m_bounds.minWidth, m_bounds.maxWidth));
    m_heightTips->setText(boundsText(m_bounds.minHeight, m_bounds.maxHeight));
}

void CanvasSetup::showSize(const QSize &size)
{
    // Zero or negative sides show as an empty field; typedSize reads an empty field back as 0,
    // since toInt answers 0 for text that is no number.
    const auto text = [](int value) { return value > 0 ? QString::number(value) : QString(); };
    m_widthEdit->setText(text(size.width()));
    m_heightEdit->setText(text(size.height()));
}

QSize CanvasSetup::typedSize() const
{
    return QSize(m_widthEdit->text().toInt(), m_heightEdit->text().toInt());
}

const Ratio *CanvasSetup::selectedRatio() const
{
    const int id = m_ratioGroup->checkedId();
    // checkedId is -1 when no button is checked, giving null. The pointer is into m_ratioList, so
    // after setOrientation it reads the new list's entry at the same index.
    return id >= 0 && id < RatioCount ? &m_ratioList[id] : nullptr;
}

void CanvasSetup::selectRatio(int id)
{
    m_ratioGroup->button(id)->setChecked(true);
}

void CanvasSetup::onScreenTypeRadioChanged(bool)
{
    const bool portrait = m_screenTypeGroup->checkedId() != 0;
    // The typed size, not m_size, is carried across, so what the user entered stays on show,
    // turned to the new orientation.
    setOrientation(portrait ? Orientation::Portrait : Orientation::Landscape, typedSize());
}

void CanvasSetup::onRatioChanged(bool)
{
    // With no button checked the previous ratio stays.
    if (const Ratio *selected = selectedRatio())
        m_ratio = *selected;
    QSize size = typedSize();
    // Landscape keeps the width and derives the height; portrait keeps the height and derives the
    // width.
    if (m_orientation == Orientation::Landscape)
        size.setHeight(sideAtRatio(size.width(), m_ratio.width, m_ratio.height));
    else
        size.setWidth(sideAtRatio(size.height(), m_ratio.height, m_ratio.width));
    applyBounds();
    showSize(size);
}

void CanvasSetup::onWidthChanged(const QString &text)
{
    const Ratio *ratio = selectedRatio();
    const int value = text.toInt();
    // 0 stands for an empty field or text that is no number, and clears the other side; with no
    // ratio selected the other side is left as it is.
    if (value == 0)
        m_heightEdit->clear();
    else if (ratio)
        m_heightEdit->setText(QString::number(coupledSide(value, ratio->width, ratio->height)));
}

void CanvasSetup::onHeightChanged(const QString &text)
{
    const Ratio *ratio = selectedRatio();
    const int value = text.toInt();
    if (value == 0)
        m_widthEdit->clear();
    else if (ratio)
        m_widthEdit->setText(QString::number(coupledSide(value, ratio->height, ratio->width)));
}

void CanvasSetup::onOk()
{
    const Ratio *ratio = selectedRatio();
    const CanvasCheck check = checkCanvas(typedSize(), ratio, m_bounds);
    // A refused field takes focus and the dialog stays open, with m_size and m_ratio unchanged.
    if (check.refused == CanvasField::Width) {
        m_widthEdit->setFocus();
        return;
    }
    if (check.refused == CanvasField::Height) {
        m_heightEdit->setFocus();
        return;
    }
    // check.size, not the typed size, is stored: with a ratio its height is the derived one.
    m_size = check.size;
    if (ratio)
        m_ratio = *ratio;
    done(1);
}
