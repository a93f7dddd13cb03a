// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/aboutdialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
const char websiteHtml[] = "<html><head/><body><p><a href=\"https://tarnview.org\"><span "
                           "style=\" text-decoration: underline; color:#1f9b5d;\">Website</span>"
                           "</a></p></body></html>";
} // namespace

namespace Ui
{
// Pointers to the dialog's widgets; the widgets themselves are Qt children of the dialog.
class AboutDialog
{
public:
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *logo_Label = nullptr;
    QLabel *aboutTitle_Label = nullptr;
    QLabel *version_Label = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *checkForUpdates_Button = nullptr;
    QLabel *website_Label = nullptr;
    QLabel *copyright_Label = nullptr;

    void setupUi(QDialog *dialog)
    {
        if (dialog->objectName().isEmpty()) {
            dialog->setObjectName(QStringLiteral("AboutDialog"));
        }
        dialog->resize(355, 355);
        dialog->setMaximumSize(355, 355);
        dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        dialog->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        dialog->setSizeGripEnabled(false);
        dialog->setModal(true);

        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        const QMargins margins = verticalLayout_2->contentsMargins();
        verticalLayout_2->setContentsMargins(15, margins.top(), 15, margins.bottom());

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        logo_Label = new QLabel(dialog);
        logo_Label->setObjectName(QStringLiteral("logo_Label"));
        logo_Label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        logo_Label->setMaximumSize(96, 96);
        logo_Label->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        logo_Label->setTextFormat(Qt::AutoText);
        logo_Label->setPixmap(QPixmap(QStringLiteral(":/appicon/sc-apps-tarnview.svg")));
        logo_Label->setScaledContents(true);
        logo_Label->setAlignment(Qt::AlignCenter);
        horizontalLayout_2->addWidget(logo_Label);
        verticalLayout_2->addLayout(horizontalLayout_2);

        verticalLayout_2->addItem(
            new QSpacerItem(20, 13, QSizePolicy::Fixed, QSizePolicy::Minimum));

        aboutTitle_Label = new QLabel(dialog);
        aboutTitle_Label->setObjectName(QStringLiteral("aboutTitle_Label"));
        QFont titleFont = aboutTitle_Label->font();
        titleFont.setPointSize(14);
        titleFont.setBold(true);
        titleFont.setWeight(75);
        aboutTitle_Label->setFont(titleFont);
        aboutTitle_Label->setAlignment(Qt::AlignCenter);
        verticalLayout_2->addWidget(aboutTitle_Label);

        version_Label = new QLabel(dialog);
        version_Label->setObjectName(QStringLiteral("version_Label"));
        version_Label->setAlignment(Qt::AlignCenter);
        verticalLayout_2->addWidget(version_Label);

        verticalLayout_2->addItem(
            new QSpacerItem(20, 40, QSizePolicy::Expanding, QSizePolicy::Minimum));

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        checkForUpdates_Button = new QPushButton(dialog);
        checkForUpdates_Button->setObjectName(QStringLiteral("checkForUpdates_Button"));
        checkForUpdates_Button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        checkForUpdates_Button->setFocusPolicy(Qt::NoFocus);
        checkForUpdates_Button->setAutoDefault(true);
        horizontalLayout_3->addWidget(checkForUpdates_Button);
        verticalLayout_2->addLayout(horizontalLayout_3);

        verticalLayout_2->addItem(
            new QSpacerItem(20, 40, QSizePolicy::Expanding, QSizePolicy::Minimum));

        website_Label = new QLabel(dialog);
        website_Label->setObjectName(QStringLiteral("website_Label"));
        website_Label->setTextFormat(Qt::RichText);
        website_Label->setAlignment(Qt::AlignCenter);
        website_Label->setOpenExternalLinks(true);
        website_Label->setText(QString::fromLatin1(websiteHtml));
        verticalLayout_2->addWidget(website_Label);

        copyright_Label = new QLabel(dialog);
        copyright_Label->setObjectName(QStringLiteral("copyright_Label"));
        copyright_Label->setTextFormat(Qt::PlainText);
        copyright_Label->setAlignment(Qt::AlignCenter);
        // A longer translation wraps instead of widening the fixed-size dialog.
        copyright_Label->setWordWrap(true);
        verticalLayout_2->addWidget(copyright_Label);
    }
};
} // namespace Ui

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AboutDialog>())
{
    m_ui->setupUi(this);
    retranslateUi();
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
        retranslateUi();
    }
    QDialog::changeEvent(event);
}

void AboutDialog::retranslateUi()
{
    setWindowTitle(tr("About Tarnview"));
    m_ui->logo_Label->setText(QString());
    m_ui->aboutTitle_Label->setText(tr("Tarnview"));
    m_ui->checkForUpdates_Button->setText(tr("Check for updates"));
    m_ui->copyright_Label->setText(
        tr("© 2026 Tarnview developers\nFree software under the GNU GPL v3 or later"));
    m_ui->logo_Label->setAccessibleName(tr("Tarnview logo"));
}
