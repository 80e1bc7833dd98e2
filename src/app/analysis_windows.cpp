/*
 * Wires the lap analysis into Qt windows. AnalysisWindows creates each dialog on its first menu
 * command, with owner_ as parent, and keeps reusing it. It also holds the car and lap that Lap
 * Details shows; MnuLapInfo_Click, table clicks and chart clicks set them. LapDetailsDialog only
 * shows text it is handed, while LapChartDialog draws the chart onto a SurfaceWidget and reports
 * left clicks as (car, lap). Open windows follow the data only when data_changed is called after a
 * change.
 */
#include "app/analysis_windows.h"

#include "app/analysis_commands.h"
#include "app/main_views.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/surface_widget.h"
#include "views/graph/lap_chart.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tarvex {

LapDetailsDialog::LapDetailsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LapDetails"));
    setWindowTitle(QStringLiteral("Lap Details"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("LapDetailsText"));
    text_->setReadOnly(true);
    // A fixed-width font keeps the spacing of the details text even.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    resize(380, 420);
}

void LapDetailsDialog::show_text(const std::string& caption, const std::string& text) {
    setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    text_->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string LapDetailsDialog::text() const {
    return text_->toPlainText().toStdString();
}

LapChartDialog::LapChartDialog(QWidget* parent, const RaceData& race, std::function<void(int, int)> clicked)
    : QDialog(parent), race_(race) {
    setObjectName(QStringLiteral("LapChart"));
    setWindowTitle(QStringLiteral("Lap Chart"));
    chart_ = new SurfaceWidget(this);
    chart_->setObjectName(QStringLiteral("lapChart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);
    connect(chart_, &SurfaceWidget::mouse_up, this, [this, clicked](int button, int, double x, double y) {
        if (button != left_button) return;
        const LapId hit = lap_chart_hit(*chart_, race_, x, y);
        // A hit whose slot is not above 0 means no lap was hit, and clicked is not called.
        if (hit.slot > 0) clicked(hit.slot, hit.lap);
    });
    resize(640, 400);
}

void LapChartDialog::redraw() {
    draw_lap_chart(*chart_, race_);
    chart_->update();
}

void LapChartDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Redraws at the new size after the base class has handled the resize.
    redraw();
}

AnalysisWindows::AnalysisWindows(QWidget* owner, AppState& app, MainViews& views, Dialogs& dialogs,
                                 std::function<QImage()> picture)
    : owner_(owner), app_(app), views_(views), dialogs_(dialogs), picture_(std::move(picture)) {}

void AnalysisWindows::data_changed() {
    // The table also shows while a replay is read; the lines wait for the analysed laps.
    if (app_.program.flags.loading) return;
    update_sector_lines(app_.sector_lines, app_.program.race);
    // Hidden windows are skipped here. They are brought up to date when opened again, by the
    // redraw in MnuLapChart_Click and by the show_details call before show().
    if (chart_ && chart_->isVisible()) chart_->redraw();
    if (details_ && details_->isVisible()) show_details();
}

void AnalysisWindows::table_clicked(int button, double x, double y) {
    if (button != left_button || !details_ || !details_->isVisible()) return;
    const RegionTarget target = parse_region_key(views_.regions().hit_test(x, y));
    // Needs a region key naming both a car and a lap of at least 1. Other clicks, and every click
    // while Lap Details is closed, change nothing.
    if (!target.has_car || !target.has_lap || target.lap < 1) return;
    details_car_ = target.car;
    details_lap_ = target.lap;
    show_details();
}

void AnalysisWindows::show_details() {
    const RaceData& race = app_.program.race;
    // Sector lines are brought up to date before the sector times are computed from them.
    update_sector_lines(app_.sector_lines, race);
    const SectorTimes sectors = compute_sector_times(race, app_.sector_lines);
    const LapDetails d = lap_details(race, sectors, details_car_, details_lap_);
    const std::string caption = d.valid ? "Lap Details - lap " + std::to_string(d.lap) : "Lap Details";
    details_->show_text(caption, lap_details_text(d, sectors, app_.view));
}

void AnalysisWindows::MnuLapInfo_Click(int car, int lap) {
    // The text is filled in before show(), so a newly created window never opens empty.
    if (!details_) details_ = new LapDetailsDialog(owner_);
    details_car_ = car;
    details_lap_ = lap;
    show_details();
    details_->show();
    details_->raise();
}

void AnalysisWindows::MnuRefLap_Click(int car, int lap) {
    // The graph is redrawn only when the reference was changed and view.delta_time is set.
    if (use_as_reference_command(app_.view, app_.program.race, car, lap) && app_.view.delta_time)
        views_.redraw_graph();
}

void AnalysisWindows::MnuLapChart_Click() {
    if (!chart_)
        chart_ = new LapChartDialog(owner_, app_.program.race, [this](int car, int lap) {
            // A chart click toggles the lap in the table and makes it the Lap Details lap,
            // refreshing that window only when it is open.
            views_.table().toggle_lap(car, lap);
            details_car_ = car;
            details_lap_ = lap;
            if (details_ && details_->isVisible()) show_details();
        });
    chart_->show();
    chart_->raise();
    chart_->redraw();
}

void AnalysisWindows::MnuSavePicture_Click() {
    save_picture_command(app_.settings, dialogs_, [this] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed PNG encoding yields an empty string, which save_through_dialog reports as not
        // saved.
        if (!picture_().save(&buffer, "PNG")) return std::string();
        return bytes.toStdString();
    });
}

void AnalysisWindows::MnuExportTelemetry_Click() {
    export_telemetry_command(app_.program.race, app_.view, app_.settings, dialogs_);
}

} // namespace tarvex
