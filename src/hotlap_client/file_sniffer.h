#pragma once
// FileSniffer: the secure hotlap client's window ("Verezu ZazIde Zedizo (vX.Y)"). A thin Qt shell
// over ReplayWatcher: the log List1, the buttons StartF12000 and Command1, ProgressLabel and the
// 2000 ms await_new_file_timer. The main window opens it modally and hands it a loader that runs
// its own read_replay_and_all.

#include "hotlap_client/replay_watcher.h"

#include <QDialog>

#include <memory>
#include <optional>

class QEventLoop;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace tarvex {

class FileSniffer : public QDialog, private WatcherWindow {
    Q_OBJECT

public:
    // system: the clock, the open-file test and the game's start; the real ones when null.
    explicit FileSniffer(WatcherSetup setup, QWidget* parent = nullptr,
                         std::unique_ptr<WatcherSystem> system = nullptr);
    ~FileSniffer() override;

    // MnuSitAndWait ("Hotlap mode..."), "vcrsniff" and "-hotlap_mode": shows the window modally and
    // returns when it has closed. Does nothing while a replay is loading.
    static void open_modal(WatcherSetup setup, QWidget* parent = nullptr);

    ReplayWatcher& watcher() { return *watcher_; }

    QListWidget* List1 = nullptr;
    QPushButton* StartF12000 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* ProgressLabel = nullptr;
    QTimer* await_new_file_timer = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void unload();

    // WatcherWindow
    void append_log(const std::string& line) override;
    void select_last_log_line() override;
    void set_progress(const std::string& text) override;
    void set_start_enabled(bool enabled) override;
    void set_timer_enabled(bool enabled) override;
    void show_hourglass() override;
    void process_events() override;
    void wait_while_events_run(std::chrono::milliseconds duration) override;

    std::unique_ptr<WatcherSystem> system_;
    std::optional<ReplayWatcher> watcher_;
    bool loaded_ = false;
    bool unloaded_ = false;
    QEventLoop* wait_loop_ = nullptr;
};

} // namespace tarvex
