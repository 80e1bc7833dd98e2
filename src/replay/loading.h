#pragma once
// The one loading path every replay takes (menu, command line, secure hotlap client):
// read, AI line, analysis of every car, colour of every fastest lap, redraw.
// What the window does around it (progress text, redraws, the AI line, validation, messages)
// goes through LoadingHooks, so the command-line tool and the tests use the same path.

#include "platform/message.h"
#include "replay/program_state.h"

#include <optional>
#include <string>

namespace tarvex {

class LoadingHooks {
public:
    virtual ~LoadingHooks() = default;
    // Lets pending window events run.
    virtual void process_events() {}
    // ProgressLabel: shown with "Loading N%", then hidden.
    virtual void show_progress(int /*percent*/) {}
    virtual void hide_progress() {}
    // The circuit changed: the map's window becomes x -1500..1500, y 1500..-1500 and is erased.
    virtual void reset_track_map() {}
    // The validation text of slot c, asked only while hotlap_client_active is set.
    virtual std::string validate_car(const ProgramState& /*state*/, int /*slot*/) { return "Not Checked"; }
    // Reads the circuit's AI line: game folder and the untrusted ai_file of the loaded file.
    virtual void read_ai_line(const std::string& /*f1_2000_dir*/, const std::string& /*ai_file*/) {}
    // The cars are analysed: the map chooses the outline that lies under them.
    virtual void fit_track_outline(const RaceData& /*race*/) {}
    virtual void redraw_table() {}
    virtual void redraw_track() {}
    virtual void redraw_graph() {}
    // tableVertScroll set to its maximum.
    virtual void scroll_table_to_end() {}
    // A refused file's message box.
    virtual void show_message(const Message& /*message*/) {}
};

// Reads a replay into the race data. The file is read whole and its header and car records are
// checked before anything changes; a refused file leaves the race data exactly as it was and
// gives the message (which the caller shows).
std::optional<Message> read_replay(ProgramState& state, const std::string& path, LoadingHooks& hooks);

// The whole load. Returns false when the file was refused (its message has been shown).
bool read_replay_and_all(ProgramState& state, const std::string& path, LoadingHooks& hooks);

// Marks a replay or hotlap load as running for its lifetime (loads may nest).
class RunningLoad {
public:
    RunningLoad();
    ~RunningLoad();
    RunningLoad(const RunningLoad&) = delete;
    RunningLoad& operator=(const RunningLoad&) = delete;
};

// Whether a load is running now. Safe to ask from a signal handler: a termination signal that
// arrives while a load keeps the event loop waiting cannot wait for the ordinary shutdown.
bool load_is_running();

// Directory part of a path: up to and including its last "/" or "\"; the first character when it
// has neither.
std::string directory_of(std::string_view path);

} // namespace tarvex
