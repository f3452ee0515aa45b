#include "client/services/ads_module.h"

#include "client/core/client.h"
#include "client/native/native_module.h"

namespace GameClient {

void AdsModule::Init(Action cb) {
  if (cb) cb();
  Client* client = Client::Ins();
  if (client && client->Native) client->Native->InitAds();
}

} // namespace GameClient
