#pragma once

#include <QWidget>

// The presenter's black screen: a black cover over the pages that swallows clicks, so the
// audience sees nothing and a stray click cannot switch pages unseen. Playback underneath
// goes on; the cover only hides it.
class BlankScreen : public QWidget
{
    Q_OBJECT
public:
    // covered: the widget to hide; the cover becomes its sibling and spans its parent from the
    // covered widget's top down, so the bands beside a letterboxed page go black too while
    // a title bar above stays usable.
    explicit BlankScreen(QWidget *covered);

    void setBlank(bool blank);
    bool isBlank() const { return m_blank; }

signals:
    void blankChanged(bool blank);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followCovered();

    QWidget *m_covered;
    bool m_blank = false;
};
