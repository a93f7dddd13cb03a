// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

/**
 * Keeps a small child widget floating at a corner, an edge or the centre of a target widget,
 * a style-defined margin away from its border, and places it again whenever the target or the
 * child is resized or shown, or the child is moved (as a scrolling viewport moves its children).
 *
 * A Qt child of its target; the child widget becomes a Qt child of the target too. Once the child
 * is destroyed the floater stops placing it.
 */
class WidgetFloater : public QObject
{
    Q_OBJECT
public:
    explicit WidgetFloater(QWidget *target);
    ~WidgetFloater() override;

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    QWidget *childWidget() const { return m_childWidget; }
    // Moves childWidget into the target, above its siblings, and shows it.
    void setChildWidget(QWidget *childWidget);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateChildGeometry();

    QWidget *m_target;
    QPointer<QWidget> m_childWidget;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    int m_horizontalMargin;
    int m_verticalMargin;
    // Set while placing the child, so that the resize a justified child causes does not start a
    // nested placement.
    bool m_inUpdate = false;
};
