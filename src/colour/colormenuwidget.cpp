// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/colormenuwidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ColorMenuWidget::ColorMenuWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

ColorMenuWidget::~ColorMenuWidget() = default;

QHBoxLayout *ColorMenuWidget::addRow()
{
    // The row is created without a parent; addLayout below makes the vertical layout its owner, so
    // it goes away with the popup.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_layout->addLayout(row);
    return row;
}
