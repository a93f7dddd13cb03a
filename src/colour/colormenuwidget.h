// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

/**
 * The content of the colour button's popup menu: rows of choices stacked without spacing or
 * margins. Owned by the QWidgetAction that shows it in the menu.
 */
class ColorMenuWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorMenuWidget(QWidget *parent = nullptr);
    ~ColorMenuWidget() override;

    // Appends an empty row below the existing ones; widgets added to it join the popup.
    QHBoxLayout *addRow();

private:
    QVBoxLayout *m_layout;
};
