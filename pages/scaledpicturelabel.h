#pragma once

#include <QLabel>

// A label whose picture fills it. A plain QLabel with scaled contents keeps a full-size copy
// of its picture and a scaled copy besides, for as long as it lives; a presentation of many
// picture pages then holds three copies of every picture it has shown. This one scales the
// picture while painting and keeps nothing.
class ScaledPictureLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ScaledPictureLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
