// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
class AboutDialog;
}

/**
 * The small fixed-size modal dialog behind the main window's About action: application icon,
 * product name, version, a link to the web site and the rights notice.
 *
 * The caller owns it and runs it with exec(); it is not deleted on close. It has no signals.
 */
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
};
