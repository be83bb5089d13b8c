#pragma once

namespace qelvane {

class AppModel;

// Access to the Overview layout the footer's reset needs. Until the Overview grid and its card registry
// exist, the default layout is "nothing stored and nothing hidden".
class LayoutStore {
public:
    explicit LayoutStore(AppModel& model) : m_model(model) {}

    // A layout is stored, or cards are hidden in the older list.
    bool canReset() const;
    // Forgets the stored layout and empties the older hidden list (written only when not empty already),
    // and logs the reset.
    void reset();

private:
    AppModel& m_model;
};

} // namespace qelvane
