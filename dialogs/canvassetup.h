#pragma once

#include "dialogs/canvasrules.h"
#include "dialogs/framelessdialog.h"

#include <QPair>
#include <QSize>

class QButtonGroup;
class QIntValidator;
class QLabel;
class QLineEdit;

// The canvas size dialog of the designer ("画布大小"): the canvas size, its proportion and
// orientation. Created once and kept, so callers load it with resetCanvas() or setCanvas()
// before every exec().
class CanvasSetup : public FramelessDialog
{
    Q_OBJECT
public:
    explicit CanvasSetup(QWidget *parent = nullptr);

    // The size accepted by OK, or as loaded when the dialog has not been accepted since.
    QSize canvasSize() const { return m_size; }
    // The pair of the selected ratio button (the first pair when none is selected).
    QPair<int, int> canvasRatio() const;

    bool isPortrait() const { return m_orientation == canvasrules::Orientation::Portrait; }

public slots:
    void resetCanvas();
    void setCanvas(int width, int height, int ratioWidth, int ratioHeight);
    void onScreenTypeRadioChanged(bool checked);
    void onRatioChanged(bool checked);
    void onWidthChanged(const QString &text);
    void onHeightChanged(const QString &text);
    void onOk() override;

private:
    void buildSizeGroup(QWidget *body);
    void buildLocalGroup(QWidget *body);
    void setOrientation(canvasrules::Orientation orientation, const QSize &size);
    // Bounds for the current orientation and ratio, into validators and tips.
    void applyBounds();
    void showSize(const QSize &size);
    QSize typedSize() const;
    const canvasrules::Ratio *selectedRatio() const;
    void selectRatio(int id);

    QSize m_size{960, 540};
    canvasrules::Ratio m_ratio{16, 9};
    canvasrules::RatioList m_ratioList;
    canvasrules::Orientation m_orientation = canvasrules::Orientation::Landscape;
    canvasrules::Bounds m_bounds;

    QLineEdit *m_widthEdit = nullptr;
    QLineEdit *m_heightEdit = nullptr;
    QIntValidator *m_widthValidator = nullptr;
    QIntValidator *m_heightValidator = nullptr;
    QLabel *m_widthTips = nullptr;
    QLabel *m_heightTips = nullptr;
    QButtonGroup *m_ratioGroup = nullptr;
    QButtonGroup *m_screenTypeGroup = nullptr;
};
