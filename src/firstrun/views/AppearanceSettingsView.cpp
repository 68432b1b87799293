/*
 * Builds the controls for the editor's look and keeps them in step with EditorSettings. A control
 * passes the user's choice to a setter, and the changed signal leads to refresh(), which reads the
 * settings back into the controls without triggering the setters again. The colour rows serve the
 * light and the dark scheme alike: dark() is asked at each click and each refresh, so a row acts
 * on the scheme in use at that moment. Both sections must be built before the first refresh(),
 * which uses their controls without checking for null.
 */
#include "AppearanceSettingsView.h"

#include "AppearanceController.h"
#include "AppearanceSettings.h"
#include "EditorSettings.h"
#include "HexColor.h"
#include "SegmentedControl.h"
#include "SettingsRows.h"
#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace {

// These limit the slider only; the settings may hold a size outside them, which refresh() allows
// for.
constexpr int MinimumSize = 8;
constexpr int MaximumSize = 72;

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(28, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle runs from 0.5 to 27.5 across and 0.5 to 15.5 down, so the one-pixel outline
    // falls on whole pixels and just fits the 28 by 16 pixmap.
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 27, 15), 3, 3);
    return QIcon(pixmap);
}

}  // namespace

AppearanceSettingsView::AppearanceSettingsView(EditorSettings& settings, AppearanceController& appearance,
                                               QWidget* parent)
    : QWidget(parent), m_settings(settings), m_appearance(appearance)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeGeneralSection());
    layout->addWidget(makeColorSection());
    layout->addStretch(1);
    connect(&m_settings, &EditorSettings::changed, this, &AppearanceSettingsView::refresh);
    // The change between light and dark is not a change of the settings, yet it selects another
    // palette and other overrides, so it needs its own connection.
    connect(&m_appearance, &AppearanceController::darkChanged, this, &AppearanceSettingsView::refresh);
    refresh();
}

QWidget* AppearanceSettingsView::makeGeneralSection()
{
    auto* box = new QGroupBox(this);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_appearancePicker = new SegmentedControl(tr("Appearance"), box);
    // A segment's index is its position in allCases(). The handler below and refresh() both
    // convert by that position, so the segments must be added in this order.
    for (const AppAppearance choice : AppAppearance::allCases())
        m_appearancePicker->addSegment(choice.title());
    connect(m_appearancePicker, &SegmentedControl::activated, this,
            [this](int index) { m_settings.setAppearance(AppAppearance::allCases().at(index)); });
    form->addRow(tr("Appearance"), m_appearancePicker);

    m_font = new QComboBox(box);
    m_font->addItem(tr("System"), QString::fromLatin1(EditorTheme::systemFontFamily));
    // The separator takes index 1, so the families start at 2. The handler and refresh() therefore
    // go by item data and not by position.
    m_font->insertSeparator(1);
    for (const QString& family : AppearanceSettings::fontFamilyChoices())
        m_font->addItem(family, family);
    m_font->setMaxVisibleItems(20);
    // activated is sent only for a choice by the user, so setCurrentIndex() in refresh() does not
    // write the family back.
    connect(m_font, &QComboBox::activated, this,
            [this](int index) { m_settings.setFontFamily(m_font->itemData(index).toString()); });
    form->addRow(tr("Font"), m_font);

    auto* sizeRow = new QHBoxLayout;
    m_size = new QSlider(Qt::Horizontal, box);
    m_size->setRange(MinimumSize, MaximumSize);
    m_size->setSingleStep(1);
    m_size->setPageStep(1);
    m_sizeValue = new QLabel(box);
    m_sizeValue->setFixedWidth(50);
    m_sizeValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizeRow->addWidget(m_size, 1);
    sizeRow->addWidget(m_sizeValue);
    // valueChanged is also sent when code moves the slider, which is why refresh() blocks the
    // signals around setValue().
    connect(m_size, &QSlider::valueChanged, this, [this](int points) { m_settings.setFontSize(points); });
    form->addRow(tr("Size"), sizeRow);

    m_width = new QComboBox(box);
    // The case's number is kept as item data; the handler turns it back into a ContentWidth and
    // refresh() searches for it.
    for (const ContentWidth width : ContentWidth::allCases())
        m_width->addItem(width.title(), int(width.value()));
    connect(m_width, &QComboBox::activated, this, [this](int index) {
        m_settings.setContentWidth(ContentWidth(ContentWidth::Case(m_width->itemData(index).toInt())));
    });
    form->addRow(tr("Text width"), m_width);

    m_dropCap = new QCheckBox(box);
    // toggled, too, is sent for changes made by code, so refresh() has to block it.
    connect(m_dropCap, &QCheckBox::toggled, this, [this](bool on) { m_settings.setDropCap(on); });
    form->addRow(tr("Drop cap"), m_dropCap);
    form->addRow(SettingsRows::note(
        tr("A large first letter at the start of the document and after each heading or divider."), box));
    return box;
}

QWidget* AppearanceSettingsView::makeColorSection()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    m_colorsHeader = new QLabel(section);
    TextStyles::apply(m_colorsHeader, TextStyle::headline);
    m_resetColors = new QPushButton(tr("Reset"), section);
    m_resetColors->setFont(TextStyles::font(TextStyle::footnote));
    // Asks for the scheme when clicked, not when built, so only the overrides of the scheme then
    // shown are passed for reset.
    connect(m_resetColors, &QPushButton::clicked, this, [this] { m_settings.resetColorOverrides(dark()); });
    header->addWidget(m_colorsHeader);
    header->addStretch(1);
    header->addWidget(m_resetColors);
    column->addLayout(header);

    auto* box = new QGroupBox(section);
    auto* form = new QFormLayout(box);
    for (const EditorColor color : EditorColor::allCases()) {
        auto* row = new QHBoxLayout;
        auto* picker = new QToolButton(box);
        picker->setAccessibleName(color.title());
        picker->setIconSize(QSize(28, 16));
        // The colour is captured by value because the loop variable is gone by the time of a
        // click.
        connect(picker, &QToolButton::clicked, this, [this, color] { chooseColor(color); });
        auto* reset = new QToolButton(box);
        reset->setAutoRaise(true);
        reset->setToolTip(tr("Use the theme's %1 color").arg(color.title().toLower()));
        reset->setAccessibleName(tr("Reset %1").arg(color.title()));
        // An unused reset keeps its place in the row.
        QSizePolicy policy = reset->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        reset->setSizePolicy(policy);
        // An empty optional means no override; refreshColors() tests for the same thing with
        // has_value().
        connect(reset, &QToolButton::clicked, this,
                [this, color] { m_settings.setColorOverride(color, dark(), std::nullopt); });
        row->addWidget(picker);
        row->addWidget(reset);
        row->addStretch(1);
        form->addRow(color.title(), row);
        // refreshColors() looks the rows up with operator[], which would create a row of null
        // pointers for a missing key. Each colour of allCases() must therefore get its row here.
        m_colorRows.insert(color.value(), {picker, reset});
    }
    column->addWidget(box);

    // The warning and the plain note share this place: refreshColors() shows one and hides the
    // other.
    m_contrastWarning = new QWidget(section);
    auto* warningRow = new QHBoxLayout(m_contrastWarning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    m_contrastWarningText = SettingsRows::warning(warningRow, QString(), m_contrastWarning);
    column->addWidget(m_contrastWarning);
    m_contrastNote = SettingsRows::note(QString(), section);
    column->addWidget(m_contrastNote);
    return section;
}

bool AppearanceSettingsView::dark() const
{
    return m_appearance.isDark();
}

void AppearanceSettingsView::chooseColor(EditorColor color)
{
    // The dialog opens on the colour in effect. If the palette's string cannot be parsed, it
    // starts from the widget's text colour, the same fallback the swatch uses.
    const QColor current = HexColor::parse(m_settings.palette(dark()).color(color)).value_or(palette().text().color());
    const QColor picked = QColorDialog::getColor(current, this, color.title());
    // A cancelled dialog gives an invalid colour: nothing changes.
    if (picked.isValid())
        pickColor(color, picked);
}

// Stores the choice as a string for the scheme shown now. Being apart from the dialog, it can also
// be called directly with a colour.
void AppearanceSettingsView::pickColor(EditorColor color, const QColor& picked)
{
    m_settings.setColorOverride(color, dark(), AppearanceSettings::colorHexString(picked));
}

void AppearanceSettingsView::refresh()
{
    m_appearancePicker->setCurrentIndex(int(AppAppearance::allCases().indexOf(m_settings.appearance())));

    // A stored family that is not listed selects nothing, and stays.
    m_font->setCurrentIndex(m_font->findData(m_settings.fontFamily()));

    {
        // Without the blocker, setValue() would send the slider's whole, limited number back to
        // the settings: a stored 13.7 would turn into 13, and 100 into 72, just by showing the
        // tab.
        const QSignalBlocker blocker(m_size);
        m_size->setValue(int(std::clamp(std::trunc(m_settings.fontSize()), double(MinimumSize),
                                        double(MaximumSize))));
    }
    // The label is not held to the slider's range: for a stored 100 the slider stands at 72 while
    // the label says "100 pt". A size that is not finite reads "0 pt".
    const double size = std::isfinite(m_settings.fontSize()) ? std::trunc(m_settings.fontSize()) : 0;
    m_sizeValue->setText(tr("%1 pt").arg(QString::number(size, 'f', 0)));

    // A width that is not in the list gives index -1, which leaves the box without a selection.
    m_width->setCurrentIndex(m_width->findData(int(m_settings.contentWidth().value())));
    {
        const QSignalBlocker blocker(m_dropCap);
        m_dropCap->setChecked(m_settings.dropCap());
    }
    refreshColors();
}

// A swatch is a finished pixmap and may use the widget's text colour as its fallback, so it has to
// be painted again when the palette changes.
void AppearanceSettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
}

void AppearanceSettingsView::refreshColors()
{
    const bool isDark = dark();
    m_colorsHeader->setText(isDark ? tr("Editor Colors (Dark)") : tr("Editor Colors (Light)"));
    // Counts only overrides of the shown scheme; those of the other scheme do not enable the
    // button.
    m_resetColors->setEnabled(AppearanceSettings::hasOverrides(m_settings.colorOverrides(), isDark));
    const ThemePalette shown = m_settings.palette(isDark);
    for (const EditorColor color : EditorColor::allCases()) {
        const ColorRow& row = m_colorRows[color.value()];
        const QColor value = HexColor::parse(shown.color(color)).value_or(palette().text().color());
        row.swatch->setIcon(swatch(value));
        // The tooltip shows the value in capitals without alpha, for example "#1A2B3C".
        row.swatch->setToolTip(value.name(QColor::HexRgb).toUpper());
        const bool overridden = m_settings.colorOverride(color, isDark).has_value();
        row.reset->setIcon(
            SymbolIcons::tintedIcon(QStringLiteral("arrow.uturn.backward"), TextTone::secondary));
        // Hiding the button does not shift the row, because its size policy keeps the space.
        row.reset->setVisible(overridden);
        row.reset->setEnabled(overridden);
    }
    // Judged on the palette shown, so the message is worked out anew at each refresh.
    const AppearanceSettings::ContrastNote note = AppearanceSettings::contrastNote(shown, isDark);
    m_contrastWarning->setVisible(note.warning);
    m_contrastNote->setVisible(!note.warning);
    (note.warning ? m_contrastWarningText : m_contrastNote)->setText(note.text);
}
