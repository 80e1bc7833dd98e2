#pragma once
// The lap analysis windows of MainView and the commands that open them: "Lap Details..." (a window
// that follows the lap chosen in the table), "Lap Chart...", "Use as Reference Lap",
// "Save Picture..." and "Export Telemetry...". The work is done by core modules
// (analysis_commands.h, lap_details.h, lap_chart.h); this class only wires the Qt windows.

#include "app/app_state.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QImage;

namespace tarvex {

class Dialogs;
class MainViews;
class SurfaceWidget;

class LapDetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit LapDetailsDialog(QWidget* parent);
    void show_text(const std::string& caption, const std::string& text);
    std::string text() const;

private:
    QPlainTextEdit* text_ = nullptr;
};

class LapChartDialog : public QDialog {
    Q_OBJECT
public:
    LapChartDialog(QWidget* parent, const RaceData& race, std::function<void(int car, int lap)> clicked);
    void redraw();
    SurfaceWidget& surface() { return *chart_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const RaceData& race_;
    SurfaceWidget* chart_ = nullptr;
};

class AnalysisWindows {
public:
    AnalysisWindows(QWidget* owner, AppState& app, MainViews& views, Dialogs& dialogs,
                    std::function<QImage()> picture);

    // After every change of the race data or the selection (the table's redraw): places the
    // sector lines when a circuit's first data arrived and refreshes the open windows.
    void data_changed();
    // A left click on the table at (x, y): the Lap Details window follows the clicked lap.
    void table_clicked(int button, double x, double y);

    void MnuLapInfo_Click(int car, int lap);
    void MnuRefLap_Click(int car, int lap);
    void MnuLapChart_Click();
    void MnuSavePicture_Click();
    void MnuExportTelemetry_Click();

    LapDetailsDialog* details_window() const { return details_; }
    LapChartDialog* chart_window() const { return chart_; }

private:
    void show_details();

    QWidget* owner_;
    AppState& app_;
    MainViews& views_;
    Dialogs& dialogs_;
    std::function<QImage()> picture_;
    LapDetailsDialog* details_ = nullptr;
    LapChartDialog* chart_ = nullptr;
    int details_car_ = 0, details_lap_ = 0;
};

} // namespace tarvex
