#include "hotlap_client/file_sniffer.h"

#include "platform/ansi_text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// A label that shows its whole text when it fits and otherwise leaves out the middle, so both the
// start ("waiting for the game to close") and the end (the time waited) of a long line stay in view.
class EllipsisLabel : public QLabel {
public:
    using QLabel::QLabel;
    void set_full_text(const QString& text) {
        full_text_ = text;
        setToolTip(text);
        show_text();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        show_text();
    }

private:
    void show_text() {
        // Before the window is laid out the width means nothing: the text stands whole.
        setText(isVisible() ? fontMetrics().elidedText(full_text_, Qt::ElideMiddle, width()) : full_text_);
    }
    QString full_text_;
};

} // namespace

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
    auto* progress = new EllipsisLabel(this);
    progress->set_full_text("<<< Please start F1-2000");
    ProgressLabel = progress;
    ProgressLabel->setObjectName("ProgressLabel");
    ProgressLabel->setMinimumWidth(220);
    // A long replay name in "waiting for the game to close <name>" must not widen the window.
    ProgressLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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

// The watcher's texts are UTF-8 already (see WatcherWindow).
void FileSniffer::append_log(const std::string& line) {
    List1->addItem(QString::fromStdString(shown_text(line))); // log lines name native paths
}

void FileSniffer::select_last_log_line() {
    List1->setCurrentRow(List1->count() - 1);
    List1->scrollToBottom();
}

void FileSniffer::set_progress(const std::string& text) {
    static_cast<EllipsisLabel*>(ProgressLabel)->set_full_text(QString::fromStdString(text));
}

void FileSniffer::set_start_enabled(bool enabled) {
    StartF12000->setEnabled(enabled);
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
