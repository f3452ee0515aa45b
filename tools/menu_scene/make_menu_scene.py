#!/usr/bin/env python3
"""Writes assets/Scenes/Menu.scene.json, the launcher scene: the persistent root UI object with the
page stack, the launcher's background, the tip layer and the persistent objects. The background is
laid out by anchors only, so it fills portrait and landscape screens alike."""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Scenes", "Menu.scene.json")

ATLAS = {"asset": "UI"}
# The level look: sky above, grass, the road with its dashes (colours of the atlas' road tiles).
SKY_TOP = [0.42, 0.70, 0.94, 1]
SKY_MID = [0.56, 0.79, 0.97, 1]
SKY_LOW = [0.72, 0.88, 0.99, 1]
GRASS = [0.44, 0.76, 0.36, 1]
GRASS_DARK = [0.36, 0.66, 0.30, 1]
ROAD = [0.29, 0.32, 0.40, 1]
ROAD_EDGE = [0.22, 0.24, 0.31, 1]
DASH = [0.96, 0.96, 0.92, 1]
INK = [0.13, 0.20, 0.36, 1]

_next_id = [100]


def nid():
    _next_id[0] += 1
    return _next_id[0]


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform",
            "fields": {"anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
                       "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def image(name, amin, amax, color, sprite=None, pos=(0, 0), size=(0, 0), rotation=None, preserve=False,
          sliced=False, children=None, active=True):
    fields = {"color": color, "raycastTarget": False}
    if sprite:
        fields.update({"atlas": ATLAS, "spriteName": sprite})
        if sliced:
            fields["type"] = "Sliced"
        if preserve:
            fields["preserveAspect"] = True
    obj = {"id": nid(), "name": name,
           "components": [rect(amin, amax, pos, size), {"type": "Image", "fields": fields}]}
    if rotation is not None:
        obj["transform"] = {"rotation": [0, 0, rotation]}
    if children:
        obj["children"] = children
    if not active:
        obj["active"] = False
    return obj


def text(name, amin, amax, value, size, color, bold=False, pos=(0, 0), key=None, active=True):
    comps = [rect(amin, amax, pos),
             {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color,
                                         "fontStyle": "Bold" if bold else "Normal",
                                         "alignment": "MiddleCenter", "horizontalOverflow": "Overflow",
                                         "verticalOverflow": "Overflow",
                                         "raycastTarget": False}}]
    if key:
        comps.append({"type": "TextHelper", "fields": {"Key": key}})
    obj = {"id": nid(), "name": name, "components": comps}
    if not active:
        obj["active"] = False
    return obj


def background():
    dashes = []
    for i in range(7):
        x0 = i / 7 + 0.03
        dashes.append(image("Dash%d" % (i + 1), (x0, 0.47), (x0 + 0.08, 0.53), DASH))
    road = image("Road", (0, 0.24), (1, 0.38), ROAD, children=[
        image("EdgeTop", (0, 0.94), (1, 1), ROAD_EDGE),
        image("EdgeBottom", (0, 0), (1, 0.06), ROAD_EDGE),
        *dashes,
        # A car on its way to its spot; the sprites point up, so they are turned to drive right.
        image("Car", (0.30, 0.5), (0.30, 0.5), [1, 1, 1, 1], "Car1", size=(70, 120), rotation=-90,
              preserve=True),
        image("CarBehind", (0.08, 0.5), (0.08, 0.5), [1, 1, 1, 1], "Car4", size=(62, 106), rotation=-90,
              preserve=True),
    ])
    spot = image("Spot", (0.80, 0.31), (0.80, 0.31), [1, 1, 1, 1], "Park1", size=(96, 120), preserve=True)
    title = {"id": nid(), "name": "Title",
             "components": [rect((0, 0.66), (1, 0.82))],
             "children": [
                 text("Shadow", (0, 0), (1, 1), "Parkline", 92, [0.10, 0.26, 0.50, 0.55], True, pos=(4, -6)),
                 text("Name", (0, 0), (1, 1), "Parkline", 92, [1, 1, 1, 1], True),
             ]}
    key = image("Key", (0.5, 0.52), (0.5, 0.52), [1, 1, 1, 1], "Icon_Key", pos=(70, -36), size=(80, 40),
                preserve=True)
    coins = image("Coins", (0.5, 0.52), (0.5, 0.52), [1, 1, 1, 1], "Icon_Main_13", pos=(-20, 0), size=(110, 110),
                  preserve=True)
    hint_panel = image("HintPanel", (0.5, 0.1), (0.5, 0.1), [0.13, 0.20, 0.36, 0.55], "Panel_Dark",
                       size=(300, 58), sliced=True)
    # Its text is set by the launcher once the text tables have loaded.
    hint = text("LoadingHint", (0.5, 0.1), (0.5, 0.1), "", 26, [1, 1, 1, 1])
    return {"id": 20, "name": "BG",
            "components": [rect((0, 0), (1, 1)), {"type": "Image", "fields": {"color": SKY_TOP,
                                                                              "raycastTarget": True}}],
            "children": [
                image("SkyMid", (0, 0.38), (1, 0.72), SKY_MID),
                image("SkyLow", (0, 0.38), (1, 0.56), SKY_LOW),
                image("Grass", (0, 0), (1, 0.40), GRASS),
                image("GrassFar", (0, 0.38), (1, 0.42), GRASS_DARK),
                road, spot, coins, key, title, hint_panel, hint,
            ]}


def scene():
    root = {
        "id": 1, "name": "UIRoot",
        "components": [
            {"type": "RectTransform", "id": 2},
            {"type": "Canvas", "id": 3, "fields": {"sortingOrder": 0}},
            {"type": "CanvasScaler", "id": 4,
             "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [540, 960],
                        "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5}},
            {"type": "GraphicRaycaster", "id": 5},
            {"type": "ModMenu", "id": 6,
             "fields": {"CreateGroupObject": True, "CreateCanvasPerObject": True, "CanvasSortOffset": 20,
                        "BG": {"ref": 20}}},
            {"type": "DontDestroyThis", "id": 7},
            # Made by the audio and widgets code as templates; a missing one is logged and skipped.
            {"type": "PersistentTemplates", "id": 8,
             "fields": {"Templates": ["Prefabs/Menu/AudioManager", "Prefabs/Menu/WaitTip",
                                      "Prefabs/Menu/Black"]}},
        ],
        "children": [
            background(),
            {"id": 30, "name": "TipLayer",
             "components": [
                 rect((0, 0), (1, 1)),
                 {"type": "Canvas", "id": 31, "fields": {"overrideSorting": True, "sortingOrder": 1000}},
                 {"type": "GraphicRaycaster", "id": 32},
                 {"type": "ModTip", "id": 33, "fields": {"CreateGroupObject": True, "CreateCanvasPerObject": False}},
             ]},
            # The screen-fitting component goes here once it exists.
            {"id": 40, "name": "ScreenFit", "components": [rect((0, 0), (1, 1))]},
        ],
    }
    camera = {"id": 50, "name": "Menu Camera", "tag": "MainCamera",
              "transform": {"position": [0, 0, -10]},
              "components": [{"type": "Camera", "fields": {"backgroundColor": SKY_TOP}}]}
    return {"objects": [root, camera]}


def main():
    text_out = ("// Written by tools/menu_scene/make_menu_scene.py; edit the tool, not this file.\n" +
                json.dumps(scene(), ensure_ascii=False, indent=1) + "\n")
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text_out)


if __name__ == "__main__":
    main()
