#pragma once

#include <QProxyStyle>

// The application's style with a text cursor 0 pixels wide, for edits that draw their own.
class CustomPlainTextEditProxyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    CustomPlainTextEditProxyStyle() = default;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
