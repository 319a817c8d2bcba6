// Every member field of the system's classes is readable by `expect field` (a record's fields
// as CLASS.FIELD.SUBFIELD), so a scenario can check any of them on the live component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/registry.h"
#include "scenes/scene_types.h"

namespace {

// Holds a fixed table of class names and field names against the readers that RegisterSceneTypes
// puts into an empty Registry. Each class is looked up by its registered name, then each field
// name must be either a key of that type's readers or the first part of a dotted key. The check is
// on names alone: no component is made and no reader is called, so what a reader returns is left
// to other tests.
struct ClassFields {
  std::string type;
  std::vector<std::string> fields;
};

TEST(ReadableFields, EveryFieldOfTheSystemsClassesIsReadable) {
  // The names are compared letter for letter with the registered ones, so odd spellings such as
  // scrennmask and panelVideoFinsih must be the same on both sides. A field is checked here once
  // it has a row, so a new field needs its name added. Dotted names such as admob.bannerId are
  // looked up like plain ones.
  const std::vector<ClassFields> classes = {
      {"Loading", {"loadBar", "loadTxt", "labelTxt", "logo"}},
      {"MainMenuController",
       {"scrennmask",
        "home",
        "menu",
        "apps",
        "exit",
        "menuAnim",
        "homeAnim",
        "appsAnim",
        "rippleFx",
        "rippleFxMain",
        "leftButton",
        "rightButton",
        "jam",
        "tanggal",
        "fillBattery",
        "youtubePlayer",
        "panelVideoSelect",
        "panelVideoControl",
        "panelVideoPause",
        "panelVideoFinsih",
        "panelVideoScreen",
        "videoScreenLayout",
        "videoLoadingAnim",
        "ytScrollSnap",
        "webcam",
        "cameraController",
        "speechRepeaterCore",
        "panelSpeechRepeater",
        "statusSpeechImg",
        "panelSetting",
        "btnScreenLock",
        "inputName",
        "inputPassword",
        "sliderVolume",
        "btnCameraCheck",
        "btnMicCheck",
        "btnStorageCheck",
        "vidQuality",
        "screenlockSpriteCheck",
        "audioSources",
        "panelGame",
        "gameScroller",
        "panelMusicPlayer",
        "musicPlayerCore"}},
      {"SoundManager",
       {"backsound", "clickSound", "effectSound", "backsoundClip", "clickClip", "effectClip",
        "pupsClip"}},
      {"DeviceCameraController",
       {"image", "imageParent", "imageFitter", "watermarkTexture", "noCameraSign", "shutterFlash",
        "photoFly", "frontCameraDevice", "backCameraDevice", "activeCameraDevice",
        "frontCameraTexture", "backCameraTexture", "activeCameraTexture", "rotationVector",
        "defaultRect", "fixedRect", "defaultScale", "fixedScale"}},
      {"MusicPlayer",
       {"m_Clip",         "m_Volumen",      "SaveVolumen",    "LerpVolumen",     "m_Repeat",
        "NormalSnapShot", "SwitchSnapShot", "PlayPauseImage", "PlaySprite",      "PauseSprite",
        "MuteImage",      "MuteSprite",     "UnMuteSprite",   "CurrentTimeText", "DurationText",
        "ProgressSlider", "VolumenSlider",  "RepeatImage",    "ProgressSelect",  "mMute",
        "CurrentClip",    "VolumenKey",     "mSource",        "mTitle"}},
      {"AdManager",
       {"admob",
        "videoAds",
        "startapp",
        "internalAd",
        "AdRewardEvent",
        "AdCloseEvent",
        "splashAd",
        "admob.interstitialId",
        "admob.InterstitialAdEvent",
        "admob.bannerId",
        "admob.bannerSize",
        "admob.bannerPosition",
        "admob.BannerAdEvent",
        "admob.rewardedId",
        "admob.RewardedAdEvent",
        "admob.keyword",
        "admob.bannerView",
        "admob.adSize",
        "admob.interstitialAd",
        "admob.rewardedAd",
        "startapp.useSplashAd",
        "startapp.theme",
        "startapp.orientation",
        "startapp.bannerPosition",
        "startapp.BannerAdEvent",
        "startapp.InterstitialAdType",
        "startapp.InterstitialAdEvent",
        "startapp.RewardedAdEvent",
        "startapp.bannerAd",
        "startapp.interstitialAd",
        "startapp.rewardedAd",
        "videoAds.gameId",
        "videoAds.testMode",
        "videoAds.onAdsDidError",
        "videoAds.videoPlacement",
        "videoAds.VideoAdEvent",
        "videoAds.rewardedPlacement",
        "videoAds.RewardedAdEvent",
        "internalAd.template",
        "internalAd.image",
        "internalAd.action",
        "internalAd.text",
        "internalAd.close",
        "internalAd.ads"}},
      {"NetCheck", {"panelWarning", "isConnected"}},
  };
  scenes::Registry registry;
  scenes::RegisterSceneTypes(registry);
  for (const auto& c : classes) {
    const scenes::ComponentType* type = registry.FindComponent(c.type);
    // Fatal, because the type is dereferenced just below; a class that is not registered ends the
    // test before the classes after it are checked.
    ASSERT_NE(type, nullptr) << c.type;
    for (const std::string& field : c.fields) {
      // A record (a list of listener lists, say) is read through its own fields.
      bool readable = type->readers.contains(field);
      // The first key not below "admob." is an "admob.…" key if there is one, so one lookup
      // settles whether the record has readable parts. The dot matters: without it, "menu" would
      // count as readable merely because "menuAnim" is.
      auto after = type->readers.lower_bound(field + ".");
      readable =
          readable || (after != type->readers.end() && after->first.starts_with(field + "."));
      // Not fatal, so one run lists every unreadable field of the classes it reaches.
      EXPECT_TRUE(readable) << c.type << "." << field;
    }
  }
}

}  // namespace
