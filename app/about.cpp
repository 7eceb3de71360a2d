/*
 * Builds a small dialog with a title, three links, a notice and an OK button, all in the
 * constructor, which also sizes the box once its layout is complete. The links share one handler
 * that passes the target to prompts_, so the dialog opens nothing itself. OK and a plain Escape
 * both end in accept(), and Qt then deletes the dialog because of Qt::WA_DeleteOnClose.
 */
#include "app/about.h"

#include "app/buildconstants.h"
#include "app/linklabel.h"
#include "app/userprompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Makes a label, owned by parent, that shows one of the style's standard icons; name must be
// Latin-1, and meaning gives screen readers words for the picture.
QLabel* Picture(QStyle::StandardPixmap kind, const char* name, const QString& meaning, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(meaning);
    label->setPixmap(parent->style()->standardIcon(kind).pixmap(32, 32));
    label->setFixedSize(32, 32);
    return label;
}

}  // namespace

// Create it with new, as it deletes itself on closing. Only a reference to prompts is kept, so
// prompts must outlive the box.
TfrmAbout::TfrmAbout(TUserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);  // nothing of a box survives to the next showing

    auto* title = new QLabel(QStringLiteral("Brindle"), this);
    title->setObjectName(QStringLiteral("JvLabel1"));
    QFont titleFont(QStringLiteral("Arial"), 16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    const QString email = QString::fromUtf8(SupportEmail);
    auto* mail = new TLinkLabel(email, QUrl(QStringLiteral("mailto:") + email), this);
    mail->setObjectName(QStringLiteral("JvLabel3"));
    mail->SetColors(Qt::darkBlue, Qt::red);

    const QString home = QString::fromUtf8(HomePageUrl);
    auto* homePage = new TLinkLabel(home, QUrl(home), this);
    homePage->setObjectName(QStringLiteral("JvLabel5"));
    homePage->SetColors(Qt::darkBlue, Qt::red);

    auto* service = new TLinkLabel(QStringLiteral("Make the site map of your site online"),
                                   QUrl(QString::fromUtf8(OnlineServiceUrl)), this);
    service->setObjectName(QStringLiteral("JvLabel6"));
    QFont bold = service->font();
    bold.setBold(true);
    service->setFont(bold);
    service->SetColors(Qt::darkBlue, Qt::blue);

    // With this as the context object the connections end with the dialog, so the lambda never
    // runs with a dangling this.
    for (TLinkLabel* link : {mail, homePage, service})
        connect(link, &TLinkLabel::activated, this, [this](const QUrl& target) { prompts_.OpenInShell(target); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    ok->setFocus();  // the box opens with OK ready, not on a link
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* notice = new QLabel(QStringLiteral("Free to use and share; it comes with no warranty."), this);
    notice->setObjectName(QStringLiteral("JvLabel4"));

    auto* links = new QGridLayout;
    links->setHorizontalSpacing(8);
    links->addWidget(Picture(QStyle::SP_MessageBoxInformation, "Image1", QStringLiteral("Support mail"), this), 0, 0);
    links->addWidget(mail, 0, 1);
    links->addWidget(Picture(QStyle::SP_DirHomeIcon, "Image2", QStringLiteral("Home page"), this), 1, 0);
    links->addWidget(homePage, 1, 1);
    links->setColumnStretch(1, 1);
    auto* linksRow = new QHBoxLayout;
    linksRow->addSpacing(56);
    linksRow->addLayout(links);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(notice, 1, Qt::AlignBottom);
    bottom->addWidget(ok, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addLayout(linksRow);
    layout->addSpacing(4);
    layout->addWidget(service);
    // The stretch takes the height the contents don't need: if they ask for 150 pixels, the box is
    // still 178 high and the other 28 go here, above the bottom row.
    layout->addStretch(1);
    layout->addLayout(bottom);
    // A fixed-size box, at least its design size and as large as its texts need.
    setFixedSize(sizeHint().expandedTo(QSize(317, 178)));
}

void TfrmAbout::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void TfrmAbout::FormKeyDown(QKeyEvent* event)
{
    // Escape closes the box the way "OK" does, not as a cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        // Without this return QDialog would handle the same Escape as a cancel and call reject().
        return;
    }
    // Other keys, Escape with a modifier included, get QDialog's own handling; there Enter clicks
    // the default button, OK.
    QDialog::keyPressEvent(event);
}
