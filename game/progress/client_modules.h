#pragma once
// The game's modules of the client: the progress store fills the client's Game slot.

namespace Game {

// Makes every client created from now on (restarts included) put the progress store
// (GameClient::GameModule) on its object as its Game module. Call once at start-up, before
// Client::Init; calling it again changes nothing.
void InstallClientModules();

} // namespace Game
