#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

// The button that leads to its page; the player shows the buttons of all
// pages on every page. Held by value in RenderPage.
struct ControlButtonInfo
{
    int id = 0; // 0 while the page has never had a button
    QRect geometry;
    int reserved = 0;
    QColor textColor;
    QFont font;
    QString text;
    QString image;      // ":/res/dialog/controlButtons/button-NN.png" or empty
    QString hoverImage; // the designer stores the same path as image
    int style = 0;      // the designer's picture number; the player ignores it
    bool visible = false;
};

// What the designer's button shows: the part of ControlButtonInfo that is
// copied from the button whenever it is saved.
struct ControlButtonFace
{
    QRect geometry;
    QColor textColor; // the caption colour (the button's ButtonText)
    QFont font;
    QString text;
};
