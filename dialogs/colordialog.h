#pragma once

#include "dialogs/framelessdialog.h"

#include <QColor>

class BasicColorArea;
class CustomColorArea;
class HColorArea;
class PreviewColorArea;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SVColorArea;

// The designer's colour picker: basic and custom palettes, hue strip, saturation/value
// square, HSV and RGB boxes, a hexadecimal field and alpha. Preset with setColor(), run with
// exec(), read color(true) when exec() answered 1.
class ColorDialog : public FramelessDialog
{
    Q_OBJECT
public:
    explicit ColorDialog(QWidget *parent = nullptr);

    // The window's one colour dialog, kept for the run so that its custom colours and current
    // colour carry over between uses.
    static ColorDialog *instanceFor(QWidget *window);

    void setColor(const QColor &color);
    QColor color(bool withAlpha) const;

    // Hue −1 while a grey is picked.
    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }

    BasicColorArea *basicColorArea() const { return m_basicArea; }
    CustomColorArea *customColorArea() const { return m_customArea; }
    HColorArea *hueArea() const { return m_hueArea; }
    SVColorArea *svArea() const { return m_svArea; }
    PreviewColorArea *previewArea() const { return m_previewArea; }

public slots:
    void colorItemSelcSlot(const QColor &color);
    void addCustomColorSlot();
    void okBtnClickedSlot();
    void cancelBtnClickedSlot();
    void editChangedSlot(const QString &text);
    void editFinishedSlot();
    void hValueChangedSlot(int hue);
    void sValueChangedSlot(int saturation);
    void vValueChangedSlot(int value);
    void rValueChangedSlot(int red);
    void gValueChangedSlot(int green);
    void bValueChangedSlot(int blue);
    void updateEditData(int hue, int saturation, int value);

    void onOk() override { okBtnClickedSlot(); }
    void onCancel() override { cancelBtnClickedSlot(); }

private:
    void buildPalettes(QWidget *body);
    void buildPickers(QWidget *body);
    void buildFields(QWidget *body);
    void connectParts();
    QSpinBox *addSpinBox(QWidget *body, const char *name, const QString &label, int row,
                         int maximum, int start);

    QColor hsvColor() const;
    void setHsvBoxes(int hue, int saturation, int value);
    void setRgbBoxes(const QColor &color);
    // The RGB boxes and the hexadecimal field.
    void showRgb(const QColor &color);
    // The HSV colour on the preview, the RGB boxes and the field.
    void showHsvColor();
    // An RGB colour's hue, saturation and value for the pickers, the preview and the HSV boxes.
    void takeRgbColor(const QColor &color);
    void pickFromRgbBoxes();

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;
    bool m_updating = false;

    BasicColorArea *m_basicArea = nullptr;
    CustomColorArea *m_customArea = nullptr;
    HColorArea *m_hueArea = nullptr;
    SVColorArea *m_svArea = nullptr;
    PreviewColorArea *m_previewArea = nullptr;
    QLineEdit *m_colorEdit = nullptr;
    QPushButton *m_addCustomBtn = nullptr;
    QSpinBox *m_hBox = nullptr;
    QSpinBox *m_sBox = nullptr;
    QSpinBox *m_vBox = nullptr;
    QSpinBox *m_rBox = nullptr;
    QSpinBox *m_gBox = nullptr;
    QSpinBox *m_bBox = nullptr;
    QSpinBox *m_alphaBox = nullptr;
};
