#pragma once
// The main window's Items List as the tools that make files see it.

#include "itemlists/CurrentListServices.h"

class CurrentListAdder : public CurrentListServices {
public:
    bool AddFilesToList(const QStringList& paths) override;
    QString RefusalText() const override;
};
