#pragma once

#include "creator/layoutrules.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <array>

// One of the eight squares around a selected component. Dragging it with the left button
// resizes the component; it lives in the design widget beside the components, never in them.
class WidgetHandle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Size = 7;

    WidgetHandle(layoutrules::HandlePlace place, QWidget *designWidget);

    layoutrules::HandlePlace place() const { return m_place; }
    QWidget *target() const { return m_target; }
    // aspectRatio: the target's width / height, kept by the corner handles.
    void setTarget(QWidget *target, double aspectRatio);
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

signals:
    // The geometry the target should take for the pointer where it is now.
    void sizeChanged(int x, int y, int width, int height);
    // The drag is over: the target's geometry at press and now.
    void mouse_button_release(QRect old, QRect now);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint toDesignWidget(const QMouseEvent *event) const;

    layoutrules::HandlePlace m_place;
    QPointer<QWidget> m_target;
    double m_aspectRatio = 0;
    bool m_current = false;
    bool m_dragging = false;
    layoutrules::HandleDrag m_drag{};
    QRect m_old;
    QRect m_now;
};

// The frame of handles around one component. Frames are pooled by their Selection: a frame
// whose component left the selection is free and framed the next one selected.
class WidgetSelection : public QObject
{
    Q_OBJECT
public:
    WidgetSelection(QWidget *designWidget, QObject *parent = nullptr);
    ~WidgetSelection() override;

    // Frames widget; null frees the frame and hides its handles.
    void setWidget(QWidget *widget);
    QWidget *widget() const { return m_widget; }
    // Places the handles around the widget.
    void updateGeometry();
    // Shows the handles above everything else on the page.
    void show();
    void hide();
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    WidgetHandle *handle(layoutrules::HandlePlace place) const;

signals:
    void sizeChanged(QWidget *wid, QRect old, QRect now);

public slots:
    void changedsize(int x, int y, int width, int height);
    void mouse_button_release(QRect old, QRect now);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();
    void unwatch();

    QPointer<QWidget> m_designWidget;
    QPointer<QWidget> m_widget;
    bool m_current = false;
    std::array<QPointer<WidgetHandle>, layoutrules::HandleCount> m_handles;
    // The widget and its ancestors below the design widget: moving any of them moves it.
    QVector<QPointer<QObject>> m_watched;
};

// The selected components of one design page and which of them is current, the reference of
// the alignment commands.
class Selection : public QObject
{
    Q_OBJECT
public:
    explicit Selection(QWidget *designWidget);

    // Selects widget and returns its frame; a selected widget only gets its handles raised.
    WidgetSelection *add(QWidget *widget);
    void remove(QWidget *widget);
    // Makes a selected widget the current one; others are ignored.
    void setCurrent(QWidget *widget);
    QWidget *current() const;
    bool isSelected(QWidget *widget) const { return m_selected.contains(widget); }
    // In the order they were selected.
    QList<QWidget *> selectedWidgets() const { return m_order; }
    void clear();
    // Clears and deletes the pooled frames, for a page that goes away.
    void clearAndDelete();
    void show(QWidget *widget);
    void hide(QWidget *widget);

signals:
    void sizeChanged(QWidget *w, QRect old, QRect now);

private:
    WidgetSelection *freeFrame();
    void release(QWidget *widget);

    QWidget *m_designWidget;
    QHash<QWidget *, WidgetSelection *> m_selected;
    QList<QWidget *> m_order;
    QVector<WidgetSelection *> m_pool;
    WidgetSelection *m_current = nullptr;
};
