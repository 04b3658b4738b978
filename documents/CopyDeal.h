#pragma once
// "КОПИРОВАТЬ": a new register record made from the current one with every line of every
// kind, so that a repeated deal is not typed again. The copy has no document numbers and
// today's date for each document; it moves no stock.

#include <QDate>
#include <QVariant>

class DataModule;

// Copies the current record of DSetDocs and its lines, saves both in the open transaction
// and leaves the register on the copy; returns the copy's key.
QVariant copyCurrentDeal(DataModule &m, const QDate &today);
