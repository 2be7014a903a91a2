/*
 * Builds the about box from texts taken from the shell environment. On the left is a picture four
 * lines high; beside it is a column of plain, selectable labels with the product name, version,
 * summary and licence. Below them, a link closes the box and then calls openGuide.
 */
#include "shell/about_dialog.h"

#include "widgets/icons.h"
#include "widgets/shell_environment.h"
#include "widgets/shell_strings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ravelin {

using namespace shellstring;

namespace {

QString filled(QString text, const QString& value) {
    // Every "%s" in the text is replaced, not only the first.
    return text.replace(QStringLiteral("%s"), value);
}

QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    // Plain text keeps names and translations from being read as markup. The labels can be
    // selected with the mouse, for example to copy the version.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AboutDialog::AboutDialog(ShellEnvironment& env, std::function<void()> openGuide, QWidget* parent)
    : QDialog(parent) {
    const QString product = env.text(kProgramTitle, "Ravelin");
    const QString caption = filled(env.text(kAboutCaption, "\xdc"
                                                           "ber %s"),
                                   product);
    setWindowTitle(caption);

    auto* picture = new QLabel;
    // The side is four text-line heights, so the icon grows and shrinks with the font.
    const int side = 4 * fontMetrics().height();
    picture->setPixmap(icons::application().pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);

    auto* name = plainLabel(product);
    QFont large = name->font();
    // The name is shown bold at 1.6 times the dialog's point size, so 10 pt becomes 16 pt.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    name->setFont(large);

    auto* guide =
        new QLabel(QStringLiteral("<a href=\"guide\">%1</a>")
                       .arg(env.text(kUserGuideLink, "Benutzerhandbuch").toHtmlEscaped()));
    guide->setTextFormat(Qt::RichText);
    guide->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(guide, &QLabel::linkActivated, this, [this, openGuide = std::move(openGuide)] {
        // accept() comes first so the box is closed before openGuide runs. An empty openGuide only
        // closes the box.
        accept();
        if (openGuide) {
            openGuide();
        }
    });

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(
        plainLabel(filled(env.text(kAboutVersion, "Version %s"), QStringLiteral(RAVELIN_VERSION))));
    text->addWidget(plainLabel(
        env.text(kAboutSummary,
                 "Automatisierungsjobs als kleine Graphen zeichnen, testen und ausf\xfchren.")));
    text->addWidget(
        plainLabel(filled(env.text(kAboutLicence, "Lizenz: %s"), QString::fromLatin1(kLicence))));
    text->addWidget(guide);
    text->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    body->addSpacing(fontMetrics().height());
    body->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    // A window manager cuts a caption that does not fit beside its buttons; the title bar's font
    // may be larger than the dialog's.
    setMinimumWidth(2 * fontMetrics().horizontalAdvance(caption) + 12 * fontMetrics().height());
}

} // namespace ravelin
