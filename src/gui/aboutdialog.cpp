// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/aboutdialog.h"

#include "ui_aboutdialog.h"

#include <QCoreApplication>
#include <QEvent>

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AboutDialog>())
{
    m_ui->setupUi(this);
    m_ui->version_Label->setText(QLatin1Char('v') + QCoreApplication::applicationVersion());
    m_ui->checkForUpdates_Button->hide();
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Some platforms add the context-help button when the native window is created. Changing
    // the flags of a shown window re-creates it, so only do so when the hint actually came back.
    if (windowFlags().testFlag(Qt::WindowContextHelpButtonHint)) {
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        show();
    }
}

void AboutDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
    }
    QDialog::changeEvent(event);
}
