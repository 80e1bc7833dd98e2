#include "hotlap_client/file_sniffer.h"

#include "platform/ansi_text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvex {

FileSniffer::FileSniffer(WatcherSetup setup, QWidget* parent, std::unique_ptr<WatcherSystem> system)
    : QDialog(parent), system_(system ? std::move(system) : std::make_unique<WatcherSystem>()) {
    setObjectName("FileSniffer");
    setWindowTitle(QString::fromStdString(ReplayWatcher::caption()));
    setModal(true);

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    StartF12000 = new QPushButton("Start F1 2000", this);
    StartF12000->setObjectName("StartF12000");
    Command1 = new QPushButton("Return to Telemetry...", this);
    Command1->setObjectName("Command1");
    Command1->setAutoDefault(false);
    StartF12000->setAutoDefault(false);
    ProgressLabel = new QLabel("<<< Please start F1-2000", this);
    ProgressLabel->setObjectName("ProgressLabel");
    ProgressLabel->setMinimumWidth(220);
    await_new_file_timer = new QTimer(this);
    await_new_file_timer->setObjectName("await_new_file_timer");
    await_new_file_timer->setInterval(static_cast<int>(ReplayWatcher::timer_interval.count()));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StartF12000);
    buttons->addWidget(ProgressLabel, 1);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1, 1);
    layout->addLayout(buttons);
    resize(560, 380);

    watcher_.emplace(std::move(setup), static_cast<WatcherWindow&>(*this), *system_);
    connect(StartF12000, &QPushButton::clicked, this, [this] { watcher_->start_game(); });
    connect(Command1, &QPushButton::clicked, this, [this] { close(); });
    connect(await_new_file_timer, &QTimer::timeout, this, [this] { watcher_->timer_tick(); });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { unload(); });
}

FileSniffer::~FileSniffer() {
    unload();
}

void FileSniffer::open_modal(WatcherSetup setup, QWidget* parent) {
    if (setup.flags && setup.flags->loading) return;
    FileSniffer window(std::move(setup), parent);
    window.exec();
}

void FileSniffer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    // The window shows first; then it loads (and with hotlap_mode starts the game).
    QTimer::singleShot(0, this, [this] {
        if (!unloaded_) watcher_->window_load();
    });
}

void FileSniffer::closeEvent(QCloseEvent* event) {
    unload();
    QDialog::closeEvent(event);
}

void FileSniffer::done(int result) {
    unload();
    QDialog::done(result);
}

void FileSniffer::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (watcher_) watcher_->window_unload();
    await_new_file_timer->stop();
    if (wait_loop_) wait_loop_->quit();
}

void FileSniffer::append_log(const std::string& line) {
    List1->addItem(QString::fromStdString(shown_text(line))); // log lines name native paths
}

void FileSniffer::select_last_log_line() {
    List1->setCurrentRow(List1->count() - 1);
    List1->scrollToBottom();
}

void FileSniffer::set_progress(const std::string& text) {
    ProgressLabel->setText(QString::fromStdString(ansi_to_utf8(text)));
}

void FileSniffer::set_timer_enabled(bool enabled) {
    if (enabled && !unloaded_)
        await_new_file_timer->start();
    else
        await_new_file_timer->stop();
}

void FileSniffer::show_hourglass() {
    setCursor(Qt::WaitCursor);
}

void FileSniffer::process_events() {
    QCoreApplication::processEvents();
}

void FileSniffer::wait_while_events_run(std::chrono::milliseconds duration) {
    if (unloaded_) return;
    QEventLoop loop;
    QEventLoop* outer = wait_loop_;
    wait_loop_ = &loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    wait_loop_ = outer;
}

} // namespace tarvex
