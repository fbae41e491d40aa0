/*
 * Builds the About page's widgets once, mostly blank, and leaves their wording to refresh(), which
 * runs at the end of construction and again on updater and language changes. The sentences and
 * links are matched to their widgets by position alone: the policy's first key fills the first
 * label, and a link button's index is looked up again when it is clicked. Clicks go either to the
 * updater or to the workspace, which opens the address for the current language.
 */
#include "preferences/views/AboutSettingsView.h"

#include "app/BundleVersionPolicy.h"
#include "app/DirectAppUpdater.h"
#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/TextFormat.h"
#include "model/NativeVisibilityEngine.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/SymbolWidgets.h"
#include "platform/qt/SystemLooks.h"
#include "preferences/AboutPagePolicy.h"
#include "preferences/views/PreferenceSectionCard.h"
#include "preferences/views/PreferenceSymbols.h"
#include "preferences/views/PreferenceText.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalin {

namespace {

using PreferenceText::localized;

/// A row drawn `offset` points from where it is laid out, its size and its neighbours unchanged.
class OffsetRow final : public QHBoxLayout {
public:
    explicit OffsetRow(int offset)
        : m_offset(offset)
    {
    }
    // Only the rectangle handed to the base class is moved, so size hints stay as they were and
    // the parent layout plans as if nothing had shifted. With an offset of -12, a row given x 40
    // and width 300 lays its buttons out from x 28, still 300 wide.
    void setGeometry(const QRect& rect) override { QHBoxLayout::setGeometry(rect.translated(m_offset, 0)); }

private:
    int m_offset;
};

// The links row is drawn this far left of its laid-out place, its layout unchanged.
constexpr int kLinksRowOffset = -12;
// The room between a link's symbol and its text.
constexpr int kLinkSymbolGap = 5;

/// The program's icon: this platform has no image of it, so a tile in its colours stands in.
QLabel* applicationIcon(QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("AboutApplicationIcon"));
    icon->setFixedSize(36, 36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setText(qt::SystemLooks::symbolGlyph(PreferenceSymbols::back));
    // The rule selects by object name, so the name here must stay equal to the one set above;
    // otherwise the tile loses its gradient, rounded corners and white glyph.
    icon->setStyleSheet(QStringLiteral("QLabel#AboutApplicationIcon { border-radius: 8px; color: white; "
                                       "font-size: 22px; font-weight: bold; background: qlineargradient(x1:0, y1:0, "
                                       "x2:0, y2:1, stop:0 #4f8ff7, stop:1 #2459d6); }"));
    auto* shadow = new QGraphicsDropShadowEffect(icon);
    shadow->setBlurRadius(5);
    shadow->setOffset(0, 1);
    // An alpha of 31 out of 255 is about 12% black, and the offset of one pixel lets the shadow
    // fall just below the tile.
    shadow->setColor(QColor(0, 0, 0, 31));
    icon->setGraphicsEffect(shadow);
    return icon;
}

} // namespace

AboutSettingsView::AboutSettingsView(Environment& env, QWidget* parent)
    : PreferenceScrollPage(16, parent)
    , m_env(env)
{
    setObjectName(QStringLiteral("AboutSettingsView"));
    using namespace PreferenceText;

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 4, 0, 4);
    headerRow->setSpacing(12);
    headerRow->addWidget(applicationIcon(header), 0, Qt::AlignVCenter);
    auto* identity = new QVBoxLayout;
    identity->setSpacing(2);
    m_name = new QLabel;
    m_name->setFont(textFont(m_name->font(), Style::title2));
    // The edition name is the product's own, in every language.
    display(*m_name, fromUtf8(DistributionPolicy::displayName));
    m_version = new QLabel;
    m_version->setFont(textFont(m_version->font(), Style::body));
    m_version->setStyleSheet(QStringLiteral("color: %1;").arg(secondaryColor().name()));
    identity->addWidget(m_name);
    identity->addWidget(m_version);
    // The two labels were created without a parent. Joining a layout that is installed on the
    // header makes them the header's children, so it shows and deletes them.
    headerRow->addLayout(identity);
    headerRow->addStretch(1);
    m_update = new QPushButton;
    qt::applyBorderedStyle(*m_update);
    headerRow->addWidget(m_update, 0, Qt::AlignVCenter);
    addBlock(header);

    m_plainCard = new PreferenceSectionCard(QString());
    m_plainCard->content().setSpacing(8);
    // The loop variable is a reference to the array's pointer, so assigning it fills m_sentences;
    // a plain copy would leave the members null for refresh().
    for (auto*& sentence : m_sentences) {
        sentence = new QLabel;
        sentence->setWordWrap(true);
        sentence->setFont(textFont(sentence->font(), Style::body));
        m_plainCard->content().addWidget(sentence);
    }
    addBlock(m_plainCard);

    m_supportCard = new PreferenceSectionCard(QString());
    auto* support = new QWidget;
    auto* supportRow = new QHBoxLayout(support);
    supportRow->setContentsMargins(0, 0, 0, 0);
    supportRow->setSpacing(10);
    auto* safari = new QLabel;
    safari->setFixedSize(22, 22);
    showSymbol(*safari, PreferenceSymbols::website, systemColor("systemTeal"), 14, QFont::DemiBold);
    // Aligned to the top, the symbol stays beside the title instead of being centred against the
    // whole column of texts and buttons.
    supportRow->addWidget(safari, 0, Qt::AlignTop);
    auto* supportColumn = new QVBoxLayout;
    supportColumn->setSpacing(10);
    auto* docs = new QVBoxLayout;
    docs->setSpacing(3);
    m_docsTitle = new QLabel;
    m_docsTitle->setFont(textFont(m_docsTitle->font(), Style::body, QFont::Medium));
    m_docsDescription = new QLabel;
    m_docsDescription->setFont(textFont(m_docsDescription->font(), Style::caption));
    m_docsDescription->setStyleSheet(QStringLiteral("color: %1;").arg(secondaryColor().name()));
    docs->addWidget(m_docsTitle);
    docs->addWidget(m_docsDescription);
    supportColumn->addLayout(docs);
    auto* linksRow = new OffsetRow(kLinksRowOffset);
    linksRow->setSpacing(10);
    for (size_t i = 0; i < m_links.size(); ++i) {
        m_links[i] = new QPushButton;
        qt::applyBorderedStyle(*m_links[i]);
        linksRow->addWidget(m_links[i]);
        // The index is captured by value, so each button keeps its own position. It has to mean
        // the same link here, in refresh() and in openLink(), which holds as long as all three use
        // the order of supportLinks().
        connect(m_links[i], &QPushButton::clicked, this, [this, i] { openLink(i); });
    }
    linksRow->addStretch(1);
    supportColumn->addLayout(linksRow);
    // The column is filled before it has a widget above it. This call reparents the nested labels
    // and link buttons to the support widget in one go.
    supportRow->addLayout(supportColumn, 1);
    m_supportCard->content().addWidget(support);
    addBlock(m_supportCard);
    finishBlocks();

    connect(m_update, &QPushButton::clicked, this, [this] { checkForUpdates(); });
    m_subscriptions.push_back(DirectAppUpdater::shared().changed().connect([this] { refresh(); }));
    m_subscriptions.push_back(followLanguage(env, *this, [this] { refresh(); }));
    // The first fill comes last because refresh() writes through nearly all the widget pointers,
    // and most of them have no value until the code above has set them.
    refresh();
}

AboutSettingsView::~AboutSettingsView() = default;

// Overwrites texts and states in place and creates no widgets, so it can run any number of times
// and in answer to any change.
void AboutSettingsView::refresh()
{
    using namespace PreferenceText;
    const auto& localization = LocalizationManager::shared();
    const auto& system = m_env.system();
    // The translated format receives the short version first and the build second; a translation
    // has to count its arguments in that order.
    display(*m_version,
        fromUtf8(formatText(localization.tr("about_version_label"),
            {BundleVersionPolicy::shortVersion(system.bundleInfo(BundleVersionPolicy::shortVersionKey)),
                BundleVersionPolicy::build(system.bundleInfo(BundleVersionPolicy::buildKey))})));
    display(*m_update, localized("direct_updates_action"));
    m_update->setEnabled(DirectAppUpdater::shared().canCheck());

    m_plainCard->setTitle(localized("about_plain_section"));
    const auto keys
        = AboutPagePolicy::sentenceKeys(NativeVisibilityEngine::shared().isAvailable(), system.osMajorVersion());
    // Labels are indexed by the key's position, so the policy may return at most as many keys as
    // m_sentences has labels, which is three. The same bound ties the links below to m_links.
    for (size_t i = 0; i < keys.size(); ++i)
        display(*m_sentences[i], localized(keys[i]));

    m_supportCard->setTitle(localized("about_support_section"));
    display(*m_docsTitle, localized("about_support_docs_title"));
    display(*m_docsDescription, localized("about_support_docs_desc"));
    const auto links = AboutPagePolicy::supportLinks();
    for (size_t i = 0; i < links.size(); ++i) {
        const QString text = localized(links[i].textKey);
        // The symbol's colour is taken from the button's palette at this moment, so a later
        // palette change shows up in it only after another refresh.
        qt::SymbolWidgets::show(*m_links[i], links[i].systemImage, 15,
            m_links[i]->palette().color(QPalette::ButtonText), text, kLinkSymbolGap);
        // The accessible name is the link's text alone, whatever the button displays beside its
        // symbol.
        m_links[i]->setAccessibleName(text);
    }
}

void AboutSettingsView::checkForUpdates()
{
    // The updater is started before its framework object is fetched, and that object may be null.
    // Readiness is asked again because the button's enabled state dates from the last refresh;
    // when the answer is no, the click does nothing.
    auto& updater = DirectAppUpdater::shared();
    updater.start();
    auto* framework = updater.updater();
    if (framework && framework->canCheckForUpdates())
        framework->checkForUpdates();
}

void AboutSettingsView::openLink(size_t index)
{
    // The index must be a position in supportLinks(). The language code is read at the click, so
    // the page that opens matches the interface language of that moment.
    const auto links = AboutPagePolicy::supportLinks();
    const auto& localization = LocalizationManager::shared();
    m_env.workspace().openURL(DistributionPolicy::localizedURL(links[index].url, localization.effectiveLanguageCode()));
}

} // namespace tovalin
