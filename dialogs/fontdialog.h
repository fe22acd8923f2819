#pragma once

#include "dialogs/framelessdialog.h"

#include <QFont>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The designer's font picker: family (Simplified Chinese families only unless the user asks
// for all), style, size, strikeout and underline, with a preview. Preset with
// setCurrentFont(), run with exec(), read currentFont() when exec() answered 1.
class FontDialog : public FramelessDialog
{
    Q_OBJECT
public:
    explicit FontDialog(QWidget *parent = nullptr);
    ~FontDialog() override;

    // The window's one font dialog, kept for the run so that its lists and check boxes carry
    // over between uses.
    static FontDialog *instanceFor(QWidget *window);

    void setCurrentFont(const QFont &font);
    // The current font, or a default font when none was preset or picked.
    QFont currentFont() const;
    bool onlyChinese() const { return m_onlyChinese; }

public slots:
    void onFontChanged(QListWidgetItem *item);
    void onFontStyleChanged(QListWidgetItem *item);
    void onFontSizeChanged(QListWidgetItem *item);
    void onOnlyChineseChanged(int state);
    void onStrikeoutChanged(int state);
    void onUnderlineChanged(int state);
    void onOk() override;
    void onCancel() override;

private:
    void buildLists(QWidget *body);
    void buildOptions(QWidget *body);
    void fillFamilies();
    void fillSizes(int min, int max, int current);
    int currentSize() const;
    void updateFont();
    void showInPreview(const QFont &font);

    bool m_onlyChinese = true;
    std::unique_ptr<QFont> m_font;
    QListWidget *m_familyList = nullptr;
    QListWidget *m_styleList = nullptr;
    QListWidget *m_sizeList = nullptr;
    QCheckBox *m_strikeoutBox = nullptr;
    QCheckBox *m_underlineBox = nullptr;
    QCheckBox *m_onlyChineseBox = nullptr;
    QLabel *m_previewLabel = nullptr;
};
