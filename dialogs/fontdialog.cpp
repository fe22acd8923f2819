/*
 * Builds the font dialog: family, style and size lists, an only-Chinese filter, strikeout and
 * underline boxes, and a preview label. Each list click or box change calls updateFont, which
 * rebuilds m_font from the current choices with fontFromChoice and shows it in the preview.
 * Clicking a family first refills the size list within that family's bounds. setCurrentFont
 * presets everything from a font, and OK rebuilds once more before closing with 1. instanceFor
 * keeps one dialog per window, so the filter and selections carry over between uses.
 */
#include "dialogs/fontdialog.h"

#include "dialogs/dialoginstance.h"
#include "dialogs/fontrules.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const char *const ExtraStyle = R"(
QListWidget {
    background-color: #243042;
    border: 1px solid #56627a;
    border-radius: 3px;
    outline: none;
}
QListWidget::item:selected {
    background-color: #3d7eff;
}
)";

QListWidget *addList(QWidget *body, const char *name, const QString &label, const QRect &area)
{
    auto *text = new QLabel(label, body);
    // The caption occupies the 20 pixels that end 4 pixels above its list.
    text->setGeometry(area.x(), area.y() - 24, area.width(), 20);
    auto *list = new QListWidget(body);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(area);
    text->setBuddy(list);
    return list;
}

QListWidgetItem *addItem(QListWidget *list, const QString &text, const QVariant &data)
{
    auto *item = new QListWidgetItem(text, list);
    // Each item carries its value under Qt::UserRole (family name, style number or point size),
    // and updateFont reads that value rather than the shown text.
    item->setData(Qt::UserRole, data);
    return item;
}

} // namespace

FontDialog::FontDialog(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("字体设置"));
    QWidget *body = createFrameWidgets(QSize(549, 421));
    buildLists(body);
    buildOptions(body);

    auto *okBtn = new QPushButton(QStringLiteral("确定"), body);
    okBtn->setObjectName(QStringLiteral("okBtn"));
    okBtn->setGeometry(377, 344, 75, 28);
    auto *cancelBtn = new QPushButton(QStringLiteral("取消"), body);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setGeometry(460, 344, 75, 28);

    fillFamilies();
    // stateChanged is connected only further down, so checking the box here does not refill the
    // list just filled from m_onlyChinese.
    m_onlyChineseBox->setChecked(true);
    const QStringList styles = {QStringLiteral("正常"), QStringLiteral("斜体"),
                                QStringLiteral("粗体"), QStringLiteral("粗斜体")};
    for (int row = 0; row < styles.size(); ++row)
        addItem(m_styleList, styles[row], row);
    // Before any family is chosen the sizes span the whole table, and -1 matches no size, so no
    // row is current.
    fillSizes(fontSizeTable().first(), fontSizeTable().last(), -1);

    connect(m_familyList, &QListWidget::itemClicked, this, &FontDialog::onFontChanged);
    connect(m_styleList, &QListWidget::itemClicked, this, &FontDialog::onFontStyleChanged);
    connect(m_sizeList, &QListWidget::itemClicked, this, &FontDialog::onFontSizeChanged);
    connect(m_onlyChineseBox, &QCheckBox::stateChanged, this, &FontDialog::onOnlyChineseChanged);
    connect(m_strikeoutBox, &QCheckBox::stateChanged, this, &FontDialog::onStrikeoutChanged);
    connect(m_underlineBox, &QCheckBox::stateChanged, this, &FontDialog::onUnderlineChanged);

    setStyleSheet(QString::fromLatin1(ExtraStyle));
    setupFrame(QStringLiteral("字体设置"), okBtn, cancelBtn);
}

FontDialog::~FontDialog() = default;

FontDialog *FontDialog::instanceFor(QWidget *window)
{
    return dialogInstance<FontDialog>(window);
}

void FontDialog::buildLists(QWidget *body)
{
    m_familyList = addList(body, "fontsListWgt", QStringLiteral("字体"), QRect(14, 34, 250, 196));
    m_styleList =
        addList(body, "fontStyleListWgt", QStringLiteral("样式"), QRect(274, 34, 130, 196));
    m_sizeList = addList(body, "fontSizeListWgt", QStringLiteral("大小"), QRect(414, 34, 121, 196));
}

void FontDialog::buildOptions(QWidget *body)
{
    m_onlyChineseBox = new QCheckBox(QStringLiteral("仅显示中文字体"), body);
    m_onlyChineseBox->setObjectName(QStringLiteral("onlyChineseCheckBox"));
    m_onlyChineseBox->setGeometry(14, 238, 250, 22);

    auto *effects = new QGroupBox(QStringLiteral("效果"), body);
    effects->setGeometry(14, 264, 180, 72);
    auto *effectColumn = new QVBoxLayout(effects);
    effectColumn->setContentsMargins(12, 16, 12, 6);
    m_strikeoutBox = new QCheckBox(QStringLiteral("删除线"), effects);
    m_strikeoutBox->setObjectName(QStringLiteral("strikeoutCheckBox"));
    m_underlineBox = new QCheckBox(QStringLiteral("下划线"), effects);
    m_underlineBox->setObjectName(QStringLiteral("underlineCheckBox"));
    effectColumn->addWidget(m_strikeoutBox);
    effectColumn->addWidget(m_underlineBox);

    auto *preview = new QGroupBox(QStringLiteral("预览"), body);
    preview->setGeometry(204, 238, 331, 98);
    auto *previewRow = new QHBoxLayout(preview);
    previewRow->setContentsMargins(6, 16, 6, 6);
    m_previewLabel = new QLabel(QStringLiteral("AaBbYyZz"), preview);
    m_previewLabel->setObjectName(QStringLiteral("previewLabel"));
    m_previewLabel->setAlignment(Qt::AlignCenter);
    previewRow->addWidget(m_previewLabel);
}

QFont FontDialog::currentFont() const
{
    // m_font stays null until a font is built or preset; until then a default QFont is answered.
    return m_font ? *m_font : QFont();
}

void FontDialog::fillFamilies()
{
    m_familyList->clear();
    for (const QString &family : fontFamilies(m_onlyChinese))
        addItem(m_familyList, family, family);
    if (!m_font)
        return;
    // The search runs from the bottom, so among equal texts the last becomes current. With no
    // match, nothing is current, since clear() dropped the old row.
    for (int row = m_familyList->count() - 1; row >= 0; --row) {
        if (m_familyList->item(row)->text() == m_font->family()) {
            m_familyList->setCurrentRow(row);
            return;
        }
    }
}

void FontDialog::fillSizes(int min, int max, int current)
{
    m_sizeList->clear();
    for (const int size : fontSizesWithin(min, max)) {
        QListWidgetItem *item = addItem(m_sizeList, QString::number(size), size);
        // The given size becomes current only if the new range lists it. Otherwise no size is
        // current, and updateFont falls back to the first table size.
        if (size == current)
            m_sizeList->setCurrentItem(item);
    }
}

int FontDialog::currentSize() const
{
    const QListWidgetItem *item = m_sizeList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void FontDialog::updateFont()
{
    const QListWidgetItem *family = m_familyList->currentItem();
    // Without a current family nothing is built, and m_font keeps its last value.
    if (!family)
        return;
    const QListWidgetItem *style = m_styleList->currentItem();
    const int size = currentSize();
    const QFont font =
        fontFromChoice(family->data(Qt::UserRole).toString(),
                       style ? FontStyle(style->data(Qt::UserRole).toInt()) : FontStyle::Regular,
                       size > 0 ? size : fontSizeTable().first(), m_strikeoutBox->isChecked(),
                       m_underlineBox->isChecked());
    m_font = std::make_unique<QFont>(font);
    showInPreview(font);
}

void FontDialog::showInPreview(const QFont &font)
{
    m_previewLabel->setStyleSheet(fontStyleSheet(font));
    m_previewLabel->setFont(font);
}

void FontDialog::onFontChanged(QListWidgetItem *item)
{
    if (!item)
        return;
    const FontSizeBounds bounds = fontSizeBounds(item->data(Qt::UserRole).toString());
    // The current size is read before the list is cleared, so a size the new family's range also
    // lists stays selected.
    fillSizes(bounds.min, bounds.max, currentSize());
    updateFont();
}

void FontDialog::onFontStyleChanged(QListWidgetItem *)
{
    updateFont();
}

void FontDialog::onFontSizeChanged(QListWidgetItem *)
{
    updateFont();
}

void FontDialog::onStrikeoutChanged(int)
{
    updateFont();
}

void FontDialog::onUnderlineChanged(int)
{
    updateFont();
}

void FontDialog::onOnlyChineseChanged(int state)
{
    // A partially checked state leaves the filter as it was but still refills the list.
    if (state == Qt::Checked)
        m_onlyChinese = true;
    else if (state == Qt::Unchecked)
        m_onlyChinese = false;
    fillFamilies();
}

void FontDialog::setCurrentFont(const QFont &font)
{
    m_font = std::make_unique<QFont>(font);
    const QList<QListWidgetItem *> matches =
        m_familyList->findItems(font.family(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A family the list does not offer (not installed, or filtered out) must not leave the
    // family picked last time current: OK would answer that family for an untouched font.
    m_familyList->setCurrentItem(matches.isEmpty() ? nullptr : matches.first());
    // The style row is the FontStyle number that fontStyleOf derives from the font.
    m_styleList->setCurrentRow(int(fontStyleOf(font)));
    // The boxes follow the preset both ways, or OK would add a line the font never had.
    // Setting them must not rebuild the font from the lists either: their size row still
    // belongs to the family shown before, and the preset font would be lost.
    const QSignalBlocker strikeoutBlocker(m_strikeoutBox);
    const QSignalBlocker underlineBlocker(m_underlineBox);
    m_strikeoutBox->setChecked(font.strikeOut());
    m_underlineBox->setChecked(font.underline());
    // Sizes are refilled for the preset family, with its point size current when listed. A font
    // sized in pixels has pointSize -1 and selects no row.
    const FontSizeBounds bounds = fontSizeBounds(font.family());
    fillSizes(bounds.min, bounds.max, font.pointSize());
    // The preview shows the preset font itself, not one rebuilt from the lists.
    showInPreview(font);
}

void FontDialog::onOk()
{
    // OK rebuilds the font from the lists. With no family current, updateFont returns early and
    // the preset font stays as m_font.
    updateFont();
    // Closes with 1, against 0 from onCancel.
    done(1);
}

void FontDialog::onCancel()
{
    done(0);
}
