#pragma once

#include "CardBoard.h"

#include <QString>
#include <QUuid>

// Storing a synopsis typed on an index card.
namespace CardSynopsis {

// Carriage-return-and-line-feed pairs become line feeds, then white space
// and line breaks leave both ends; inner line breaks stay.
QString normalized(const QString& draft);

// Stores the draft as the synopsis of the card with that id among `cards`:
// a group's in the manifest, a sheet's in the manifest and its file's meta
// block. Nothing is written when the text is unchanged or the card is gone.
// True when the synopsis changed.
bool commit(const QUuid& id, const QString& draft, const QList<CardItem>& cards);

}  // namespace CardSynopsis
