#pragma once
// Brings a database file of an older layout to the current one, in place.

class DataModule;

// Runs the upgrade steps at start-up. An error of an upgrade statement is thrown as
// fb::Error; the statements already run stay committed.
void upgradeSchema(DataModule &dm);
