/*
 * Builds the watermark dialog: a fixed-size sample picture beside the fields for text, direction,
 * font, colour, transparency and pages. Each change to text, direction, transparency, font or
 * colour redraws the sample through WatermarkSample, using the settings the fields hold. Prepare
 * loads any watermark the print object already has and draws the sample once. Apply hands the
 * fields to SetWatermark, redraws the preview and closes the dialog. Every handler that can throw
 * runs through Guard, which shows the exception's text.
 */
#include "viewer/gui/dialogs/WatermarkForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cstring>
#include <exception>

#include "viewer/gui/ComponentWidgets.h"
#include "viewer/gui/dialogs/NamedWidget.h"

namespace talvern {

namespace {

// The dialog's window colour, turned into a QColor by ToQColor.
constexpr Color kDialogBackground = 16767935;

// Copies the bitmap row by row, stride bytes each. QImage scan lines are padded, so one memcpy of
// the whole buffer would not match. This relies on the rows being RGB888 and fitting in the
// image's scan lines.
QImage ToImage(const RgbBitmap& bitmap) {
  QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB888);
  for (int y = 0; y < bitmap.height(); ++y) {
    std::memcpy(image.scanLine(y), bitmap.row(y), bitmap.stride());
  }
  return image;
}

}  // namespace

TfrmWatermark::TfrmWatermark(TMWPrintObject& printObject, MessageBoxes& messages,
                             DialogServices& services, std::function<void()> redraw,
                             QWidget* parent)
    : QDialog(parent),
      printObject_(printObject),
      messages_(messages),
      services_(services),
      redraw_(std::move(redraw)) {
  setObjectName(QStringLiteral("frmWatermark"));
  setProperty(kTalvernClassProperty, QStringLiteral("TFrmWaterMark"));
  setWindowTitle(QStringLiteral("Watermark"));
  resize(560, 351);
  QPalette background = palette();
  background.setColor(QPalette::Window, ToQColor(kDialogBackground));
  setPalette(background);
  // Without autoFill the Window colour set in the palette would not be painted behind the dialog.
  setAutoFillBackground(true);
  font_.name = "Arial";
  font_.size = 48;
  font_.color = 0xFF0000;  // blue

  auto* row = new QHBoxLayout(this);
  auto* sampleGroup = Named<QGroupBox>(this, "grpSample", "TGroupBox", QStringLiteral("Page Sample"));
  auto* sampleColumn = new QVBoxLayout(sampleGroup);
  sample_ = Named<QLabel>(sampleGroup, "imgSample", "TImage");
  // Fixed to the size the sample is drawn at, so the pixmap is neither scaled nor cropped.
  sample_->setFixedSize(kSampleWidth, kSampleHeight);
  sampleColumn->addWidget(sample_);
  row->addWidget(sampleGroup);

  auto* fields = new QGridLayout;
  // Grid rows in order: text, direction, font and colour buttons, transparency, pages group, and
  // OK/Cancel.
  int line = 0;
  fields->addWidget(Named<QLabel>(this, "lblText", "TLabel", QStringLiteral("Text")), line, 0);
  text_ = Named<QLineEdit>(this, "txtText", "TEdit");
  fields->addWidget(text_, line++, 1, 1, 2);
  fields->addWidget(Named<QLabel>(this, "lblDirection", "TLabel", QStringLiteral("Direction")), line, 0);
  direction_ = Named<QComboBox>(this, "cmbDirection", "TxpComboBox");
  direction_->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
                        QStringLiteral("Backward Diagonal"), QStringLiteral("Forward Diagonal")});
  // The index itself is the direction passed to the sample and to SetWatermark, so the item order
  // must not change. Index 3 is Forward Diagonal.
  direction_->setCurrentIndex(3);
  fields->addWidget(direction_, line++, 1, 1, 2);
  auto* fontButton = Named<QPushButton>(this, "btnFont", "TxpButton", QStringLiteral("Font"));
  fields->addWidget(fontButton, line, 1);
  auto* colorButton = Named<QPushButton>(this, "btnColor", "TxpButton", QStringLiteral("Color"));
  fields->addWidget(colorButton, line++, 2);
  fields->addWidget(Named<QLabel>(this, "lblTransparency", "TLabel", QStringLiteral("Transparency")), line, 0);
  transparency_ = Named<QSlider>(this, "tbTransparency", "TTrackBar", Qt::Horizontal);
  // Eleven steps, 0 to 10, moved one at a time and starting in the middle at 5.
  transparency_->setRange(0, 10);
  transparency_->setTickInterval(1);
  transparency_->setTickPosition(QSlider::TicksBelow);
  transparency_->setPageStep(1);
  transparency_->setValue(5);
  fields->addWidget(transparency_, line++, 1, 1, 2);
  auto* pagesGroup = Named<QGroupBox>(this, "grpPages", "TGroupBox", QStringLiteral("Pages"));
  auto* pagesGrid = new QGridLayout(pagesGroup);
  all_ = Named<QRadioButton>(pagesGroup, "rbAll", "TRadioButton", QStringLiteral("All"));
  all_->setChecked(true);
  pagesGrid->addWidget(all_, 0, 0);
  range_ = Named<QRadioButton>(pagesGroup, "rbRange", "TRadioButton", QStringLiteral("Range"));
  pagesGrid->addWidget(range_, 1, 0);
  rangeText_ = Named<QLineEdit>(pagesGroup, "txtRange", "TEdit");
  // Stays disabled until Range is chosen; the toggled handlers below keep it in step.
  rangeText_->setEnabled(false);
  pagesGrid->addWidget(rangeText_, 1, 1);
  pagesGrid->addWidget(Named<QLabel>(pagesGroup, "lblRangeNote", "TLabel",
                                     QStringLiteral("Range pages can be in format: 1,3,5   or 1-5")),
                       2, 0, 1, 2);
  fields->addWidget(pagesGroup, line++, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = Named<QPushButton>(this, "btnOK", "TxpBitBtn", QStringLiteral("&OK"));
  ok->setDefault(true);
  buttons->addWidget(ok);
  auto* cancel = Named<QPushButton>(this, "btnCancel", "TxpBitBtn", QStringLiteral("&Cancel"));
  buttons->addWidget(cancel);
  fields->addLayout(buttons, line, 0, 1, 3);
  row->addLayout(fields, 1);

  // Each field change redraws the sample, inside Guard so an error in WatermarkSample becomes a
  // message.
  connect(text_, &QLineEdit::textChanged, this, [this] { Guard([this] { DrawSample(); }); });
  connect(direction_, &QComboBox::currentIndexChanged, this, [this] { Guard([this] { DrawSample(); }); });
  connect(transparency_, &QSlider::valueChanged, this, [this] { Guard([this] { DrawSample(); }); });
  // Both radios are connected, and either handler reads range_, so the result does not depend on
  // which one fires.
  connect(all_, &QRadioButton::toggled, this, [this] { rangeText_->setEnabled(range_->isChecked()); });
  connect(range_, &QRadioButton::toggled, this, [this] { rangeText_->setEnabled(range_->isChecked()); });
  connect(fontButton, &QPushButton::clicked, this, [this] {
    Guard([this] {
      if (const std::optional<PrintFont> chosen = services_.ChooseFont(this, font_)) {
        // The chosen font replaces font_ except for its colour, which only the colour button sets.
        const Color color = font_.color;
        font_ = *chosen;
        font_.color = color;
        DrawSample();
      }
    });
  });
  connect(colorButton, &QPushButton::clicked, this, [this] {
    Guard([this] {
      if (const std::optional<Color> chosen = services_.ChooseColor(this, font_.color)) {
        font_.color = *chosen;
        DrawSample();
      }
    });
  });
  connect(ok, &QPushButton::clicked, this, [this] { Guard([this] { Apply(); }); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // A blank white picture until Prepare draws the first sample.
  QImage blank(kSampleWidth, kSampleHeight, QImage::Format_RGB888);
  blank.fill(Qt::white);
  sample_->setPixmap(QPixmap::fromImage(blank));
}

// Only std::exception is caught, and it is shown with ShowMessage, not ShowError.
void TfrmWatermark::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    messages_.ShowMessage(this, e.what());
  }
}

void TfrmWatermark::Prepare() {
  const TMWPrintObject::TWaterMark& mark = printObject_.WaterMark();
  // An empty text means the print object has no watermark, and the fields keep their current
  // values.
  if (!mark.text.empty()) {
    // The blockers keep each field change from redrawing the sample with half-loaded settings.
    // They last until the closing brace, and the one draw happens below.
    const QSignalBlocker blockText(text_);
    const QSignalBlocker blockDirection(direction_);
    const QSignalBlocker blockSlider(transparency_);
    text_->setText(FromReportText(mark.text));
    font_ = mark.font;
    transparency_->setValue(mark.transparency);
    all_->setChecked(mark.allPages);
    range_->setChecked(!mark.allPages);
    rangeText_->setText(FromReportText(mark.pages));
    // Keeps a stored direction inside the combo's four items; for example, 7 becomes 3.
    direction_->setCurrentIndex(std::clamp(mark.direction, 0, 3));
  }
  // Sets the range box from the radios whether or not a watermark was loaded.
  rangeText_->setEnabled(range_->isChecked());
  Guard([this] { DrawSample(); });
}

// The pages choice is not part of these settings; Apply reads it from the radios and the range
// box.
WatermarkSampleSettings TfrmWatermark::Settings() const {
  WatermarkSampleSettings settings;
  settings.text = ToReportText(text_->text());
  settings.direction = direction_->currentIndex();
  settings.font = font_;
  settings.transparency = transparency_->value();
  return settings;
}

// WatermarkSample draws into an RgbBitmap, which ToImage turns into the pixmap shown.
void TfrmWatermark::DrawSample() {
  sample_->setPixmap(QPixmap::fromImage(ToImage(WatermarkSample(Settings()))));
}

// Reads back the pixmap as shown, not a fresh drawing.
QImage TfrmWatermark::SampleImage() const { return sample_->pixmap().toImage(); }

void TfrmWatermark::Apply() {
  const WatermarkSampleSettings settings = Settings();
  // If SetWatermark throws, Guard shows the message and accept() is never reached, so the dialog
  // stays open.
  printObject_.SetWatermark(settings.text, settings.direction, font_, settings.transparency,
                            all_->isChecked(), ToReportText(rangeText_->text()));
  redraw_();
  accept();
}

}  // namespace talvern
