#pragma once
// Forward declarations of the client's types, for headers that only name them.

namespace GameClient {

class BaseModule;
class Client;
class ClientConfig;
class ClientEvent;
class EventModule;
class NativeModule;
class AdsModule;
class AnalytcsModule;
class LoginModule;
class IAPModule;
class NotificationModule;
class WordFilterModule;
class RewardsModule;
// The progress store, the Game slot's module: game code (game/progress/game_module.h) that the
// client knows only by name.
class GameModule;

} // namespace GameClient
