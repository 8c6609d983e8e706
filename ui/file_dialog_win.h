#pragma once
// The open-file dialog of the main window (通用对话框1): GetOpenFileNameW with fixed flags; only the filter
// and the file name ever change.

#include "file_dialog_rules.h"
#include "system_services.h"

class WinFileDialog : public FileDialog {
public:
    void setFilter(const std::string& filter) override { settings_.filter = filter; }
    // False when the user cancelled or the dialog failed; fileName() then keeps its previous value.
    bool showOpenDialog() override;
    Text fileName() const override { return settings_.fileName; }

    const FileDialogSettings& settings() const { return settings_; }

private:
    FileDialogSettings settings_;
};
