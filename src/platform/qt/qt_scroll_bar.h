#pragma once
// A QScrollBar behind the views' scroll bar interfaces: the table's (with its range) and the
// graph's. Its valueChanged signal is the change event; a new maximum that pulls the value down
// fires none (the caller reads the value again).

#include "platform/scroll_bar.h"
#include "platform/table_scroll_bar.h"

#include <QScrollBar>

namespace tarvex {

class QtScrollBar : public TableScrollBar, public ScrollBar {
public:
    explicit QtScrollBar(QScrollBar* bar) : bar_(bar) {}
    int value() const override { return bar_->value(); }
    int minimum() const override { return bar_->minimum(); }
    int maximum() const override { return bar_->maximum(); }
    void set_value(int value) override { bar_->setValue(value); }
    void set_maximum(int maximum) override;
    QScrollBar* bar() const { return bar_; }

private:
    QScrollBar* bar_;
};

} // namespace tarvex
