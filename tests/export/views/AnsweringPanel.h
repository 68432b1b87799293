#pragma once

#include "SavePanel.h"

// A save panel that answers every request with the path it is given.
class AnsweringPanel final : public SavePanel {
public:
    std::optional<QString> chooseFile(const Request&) override { return answer; }
    QString answer;
};
