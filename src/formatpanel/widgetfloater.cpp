// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/widgetfloater.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

// Keeps a child widget floating over a target widget at the place the alignment picks, a margin
// away from the border. The floater watches events of both the target and the child, and a resize,
// show or move of either runs updateChildGeometry again. That method works out x, then y, from the
// alignment and the current sizes, and moves the child there. m_inUpdate stops the child's own
// move or resize during placement from starting a nested placement. Until setChildWidget is
// called, every update returns at once.
WidgetFloater::WidgetFloater(QWidget *target)
    : QObject(target)
    , m_target(target)
{
    // Both margins use the vertical spacing, so the child sits equally far from both borders.
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    m_horizontalMargin = margin;
    m_verticalMargin = margin;
    m_target->installEventFilter(this);
}

WidgetFloater::~WidgetFloater() = default;

void WidgetFloater::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    updateChildGeometry();
}

void WidgetFloater::setChildWidget(QWidget *childWidget)
{
    // The previous child stops being watched, but it is neither reparented nor hidden here.
    if (m_childWidget) {
        m_childWidget->removeEventFilter(this);
    }
    m_childWidget = childWidget;
    childWidget->setParent(m_target);
    childWidget->installEventFilter(this);
    updateChildGeometry();
    // Raised so that it paints above the target's other children, such as the items of a viewport.
    childWidget->raise();
    childWidget->show();
}

bool WidgetFloater::eventFilter(QObject *, QEvent *event)
{
    // A scrolling target (the viewport of an item view) moves its children with its contents:
    // the child is put back where it floats.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
        event->type() == QEvent::Move) {
        updateChildGeometry();
    }
    // The filter only watches; returning false lets every event reach its widget as usual.
    return false;
}

void WidgetFloater::updateChildGeometry()
{
    if (!m_childWidget || m_inUpdate) {
        return;
    }
    m_inUpdate = true;
    const int childWidth = m_childWidget->width();
    const int childHeight = m_childWidget->height();
    const int targetWidth = m_target->width();
    const int targetHeight = m_target->height();

    int x;
    // Checked in order Left, HCenter, Justify, then right. For example, with a target 200 wide, a
    // child 30 wide and a margin of 6, right gives 200-6-30=164 and centre gives 85.
    if (m_alignment & Qt::AlignLeft) {
        x = m_horizontalMargin;
    } else if (m_alignment & Qt::AlignHCenter) {
        x = (targetWidth - childWidth) / 2;
    } else if (m_alignment & Qt::AlignJustify) {
        x = m_horizontalMargin;
        QRect geometry = m_childWidget->geometry();
        // With the same numbers, a justified child becomes 200-12=188 wide. The Resize event this
        // causes is caught by m_inUpdate.
        geometry.setWidth(targetWidth - 2 * m_horizontalMargin);
        m_childWidget->setGeometry(geometry);
    } else {
        x = targetWidth - m_horizontalMargin - childWidth;
    }

    int y;
    // Checked in order Top, VCenter, then bottom. A target 100 high, a child 20 high and a margin
    // of 6 give a bottom y of 74.
    if (m_alignment & Qt::AlignTop) {
        y = m_verticalMargin;
    } else if (m_alignment & Qt::AlignVCenter) {
        y = (targetHeight - childHeight) / 2;
    } else {
        y = targetHeight - childHeight - m_verticalMargin;
    }

    m_childWidget->move(x, y);
    m_inUpdate = false;
}
