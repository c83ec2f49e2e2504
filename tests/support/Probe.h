/*
 * Turns the lifecycle hooks of a component into "label.hook" strings, so a test can compare call
 * order across several probes that share one journal.
 */
#pragma once
// A component that records every hook it receives, in order, into a shared journal.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

namespace ct::test {

class Probe : public Component {
public:
    // The journal is borrowed, and onDestroyed() still writes to it, so it must outlive the scene
    // that holds the probe. Without a label, the object's current name is used at each hook.
    explicit Probe(std::vector<std::string>* journal, std::string label = {})
        : m_journal(journal), m_label(std::move(label)) {}
    std::string label() const { return m_label.empty() ? object().name() : m_label; }

protected:
    void note(const char* hook) { m_journal->push_back(label() + "." + hook); }
    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onStarted() override { note("started"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onGUI() override { note("gui"); }
    void onDisabled() override { note("disabled"); }
    void onDestroyed() override { note("destroyed"); }

private:
    std::vector<std::string>* m_journal;
    std::string m_label;
};

} // namespace ct::test
