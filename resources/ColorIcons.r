# The colour icons the looks and the grow box draw, as pixel art (see
# tools/rescomp/README.md). Each pixel is a key of the icon's 'colors'
# section; the "none" key is outside the mask and stored white, so an icon
# drawn through its mask leaves the background around it alone. Without a
# 'silhouette' section the silhouette (the shape the disabled and embossed
# forms draw) is the mask.
#
# Check boxes and radio buttons are 13 x 13 and fill their square; arrows
# are 14 x 14, drawn one pixel inside a 16-pixel button with only the glyph
# opaque so the button's bevel shows; the grow box is 16 x 16 with only its
# ridges opaque over the button-face square.
#
# The nine pictures of a check box or radio button are, in order: normal,
# checked, mixed, pushed normal, pushed checked, pushed mixed, disabled
# normal, disabled checked, disabled mixed.

# The grow box: three ridges over the button-face square.
resource 'cicn' 9100 "GrowWin95" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
    }
    pixels {
        "................"
        "................"
        "................"
        "................"
        "...............w"
        "..............wg"
        ".............wgg"
        "............wgg."
        "...........wgg.w"
        "..........wgg.wg"
        ".........wgg.wgg"
        "........wgg.wgg."
        ".......wgg.wgg.w"
        "......wgg.wgg.wg"
        ".....wgg.wgg.wgg"
        "....wgg.wgg.wgg."
    }
}

resource 'cicn' 9101 "ArrowLeft" {
    colors {
        "." none
        "k"   0   0   0
    }
    pixels {
        ".............."
        ".............."
        ".............."
        "........k....."
        ".......kk....."
        "......kkk....."
        ".....kkkk....."
        "......kkk....."
        ".......kk....."
        "........k....."
        ".............."
        ".............."
        ".............."
        ".............."
    }
}

resource 'cicn' 9102 "ArrowRight" {
    colors {
        "." none
        "k"   0   0   0
    }
    pixels {
        ".............."
        ".............."
        ".............."
        ".....k........"
        ".....kk......."
        ".....kkk......"
        ".....kkkk....."
        ".....kkk......"
        ".....kk......."
        ".....k........"
        ".............."
        ".............."
        ".............."
        ".............."
    }
}

resource 'cicn' 9103 "ArrowTop" {
    colors {
        "." none
        "k"   0   0   0
    }
    pixels {
        ".............."
        ".............."
        ".............."
        ".............."
        ".............."
        "......k......."
        ".....kkk......"
        "....kkkkk....."
        "...kkkkkkk...."
        ".............."
        ".............."
        ".............."
        ".............."
        ".............."
    }
}

resource 'cicn' 9104 "ArrowBottom" {
    colors {
        "." none
        "k"   0   0   0
    }
    pixels {
        ".............."
        ".............."
        ".............."
        ".............."
        ".............."
        "...kkkkkkk...."
        "....kkkkk....."
        ".....kkk......"
        "......k......."
        ".............."
        ".............."
        ".............."
        ".............."
        ".............."
    }
}

resource 'cicn' 9105 "ArrowLeftMac" {
    colors {
        "." none
        "k"   0   0   0
        "w" 255 255 255
    }
    pixels {
        ".............."
        "......k......."
        ".....kk......."
        "....kwk......."
        "...kwwkkkkkk.."
        "..kwwwwwwwwk.."
        ".kwwwwwwwwwk.."
        ".kwwwwwwwwwk.."
        "..kwwwwwwwwk.."
        "...kwwkkkkkk.."
        "....kwk......."
        ".....kk......."
        "......k......."
        ".............."
    }
}

resource 'cicn' 9106 "ArrowRightMac" {
    colors {
        "." none
        "k"   0   0   0
        "w" 255 255 255
    }
    pixels {
        ".............."
        ".......k......"
        ".......kk....."
        ".......kwk...."
        "..kkkkkkwwk..."
        "..kwwwwwwwwk.."
        "..kwwwwwwwwwk."
        "..kwwwwwwwwwk."
        "..kwwwwwwwwk.."
        "..kkkkkkwwk..."
        ".......kwk...."
        ".......kk....."
        ".......k......"
        ".............."
    }
}

resource 'cicn' 9107 "ArrowTopMac" {
    colors {
        "." none
        "k"   0   0   0
        "w" 255 255 255
    }
    pixels {
        ".............."
        "......kk......"
        ".....kwwk....."
        "....kwwwwk...."
        "...kwwwwwwk..."
        "..kwwwwwwwwk.."
        ".kkkkwwwwkkkk."
        "....kwwwwk...."
        "....kwwwwk...."
        "....kwwwwk...."
        "....kwwwwk...."
        "....kkkkkk...."
        ".............."
        ".............."
    }
}

resource 'cicn' 9108 "ArrowBottomMac" {
    colors {
        "." none
        "k"   0   0   0
        "w" 255 255 255
    }
    pixels {
        ".............."
        ".............."
        "....kkkkkk...."
        "....kwwwwk...."
        "....kwwwwk...."
        "....kwwwwk...."
        "....kwwwwk...."
        ".kkkkwwwwkkkk."
        "..kwwwwwwwwk.."
        "...kwwwwwwk..."
        "....kwwwwk...."
        ".....kwwk....."
        "......kk......"
        ".............."
    }
}

resource 'cicn' 9109 "WinCheckNormal" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwwwlw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9110 "WinCheckChecked" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkwwwwwwwwwlw"
        "gkwwwwwwwkwlw"
        "gkwwwwwwkkwlw"
        "gkwkwwwkkkwlw"
        "gkwkkwkkkwwlw"
        "gkwkkkkkwwwlw"
        "gkwwkkkwwwwlw"
        "gkwwwkwwwwwlw"
        "gkwwwwwwwwwlw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9111 "WinCheckMixed" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkwlwlwlwlwlw"
        "gklwlwlwlgllw"
        "gkwlwlwlggwlw"
        "gklglwlgggllw"
        "gkwgglggglwlw"
        "gklggggglwllw"
        "gkwlggglwlwlw"
        "gklwlglwlwllw"
        "gkwlwlwlwlwlw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9112 "WinCheckPushedNormal" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9113 "WinCheckPushedChecked" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkllllllllllw"
        "gklllllllkllw"
        "gkllllllkkllw"
        "gklklllkkkllw"
        "gklkklkkklllw"
        "gklkkkkkllllw"
        "gkllkkklllllw"
        "gklllkllllllw"
        "gkllllllllllw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9114 "WinCheckPushedMixed" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkllllllllllw"
        "gklllllllgllw"
        "gkllllllggllw"
        "gklglllgggllw"
        "gklgglggglllw"
        "gklgggggllllw"
        "gkllggglllllw"
        "gklllgllllllw"
        "gkllllllllllw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9115 "WinCheckDisabledNormal" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "gkllllllllllw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9116 "WinCheckDisabledChecked" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkllllllllllw"
        "gklllllllgllw"
        "gkllllllggllw"
        "gklglllgggllw"
        "gklgglggglllw"
        "gklgggggllllw"
        "gkllggglllllw"
        "gklllgllllllw"
        "gkllllllllllw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9117 "WinCheckDisabledMixed" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "ggggggggggggw"
        "gkkkkkkkkkklw"
        "gkllllllllllw"
        "gklllllllgllw"
        "gkllllllglllw"
        "gklglllglgllw"
        "gkllglglglllw"
        "gklglglgllllw"
        "gkllglglllllw"
        "gklllgllllllw"
        "gkllllllllllw"
        "glllllllllllw"
        "wwwwwwwwwwwww"
    }
}

resource 'cicn' 9118 "WinRadioNormal" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkwwwwkkw.."
        ".gkwwwwwwlw.."
        "gkwwwwwwwwlw."
        "gkwwwwwwwwlw."
        "gkwwwwwwwwlw."
        "gkwwwwwwwwlw."
        ".glwwwwwwlw.."
        ".wllwwwwllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9119 "WinRadioChecked" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkwwwwkkw.."
        ".gkwwwwwwlw.."
        "gkwwwkkwwwlw."
        "gkwwkkkkwwlw."
        "gkwwkkkkwwlw."
        "gkwwwkkwwwlw."
        ".glwwwwwwlw.."
        ".wllwwwwllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9120 "WinRadioMixed" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkwwwwkkw.."
        ".gkwwwwwwlw.."
        "gkwwwwwwwwlw."
        "gkwwggggwwlw."
        "gkwwggggwwlw."
        "gkwwwwwwwwlw."
        ".glwwwwwwlw.."
        ".wllwwwwllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9121 "WinRadioPushedNormal" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkllllkkw.."
        ".gklllllllw.."
        "gklllllllllw."
        "gklllllllllw."
        "gklllllllllw."
        "gklllllllllw."
        ".gllllllllw.."
        ".wllllllllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9122 "WinRadioPushedChecked" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkllllkkw.."
        ".gklllllllw.."
        "gklllkkllllw."
        "gkllkkkklllw."
        "gkllkkkklllw."
        "gklllkkllllw."
        ".gllllllllw.."
        ".wllllllllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9123 "WinRadioPushedMixed" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkllllkkw.."
        ".gklllllllw.."
        "gklllllllllw."
        "gkllgggglllw."
        "gkllgggglllw."
        "gklllllllllw."
        ".gllllllllw.."
        ".wllllllllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9124 "WinRadioDisabledNormal" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkllllkkw.."
        ".gklllllllw.."
        "gklllllllllw."
        "gklllllllllw."
        "gklllllllllw."
        "gklllllllllw."
        ".gllllllllw.."
        ".wllllllllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9125 "WinRadioDisabledChecked" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkllllkkw.."
        ".gklllllllw.."
        "gklllggllllw."
        "gkllgggglllw."
        "gkllgggglllw."
        "gklllggllllw."
        ".gllllllllw.."
        ".wllllllllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9126 "WinRadioDisabledMixed" {
    colors {
        "." none
        "w" 255 255 255
        "g" 128 128 128
        "k"   0   0   0
        "l" 192 192 192
    }
    pixels {
        "....gggg....."
        "..ggkkkkgg..."
        ".gkkllllkkw.."
        ".gklllllllw.."
        "gklllllllllw."
        "gkllgggglllw."
        "gkllgggglllw."
        "gklllllllllw."
        ".gllllllllw.."
        ".wllllllllw.."
        "..wwllllww..."
        "....wwww....."
        "............."
    }
}

resource 'cicn' 9127 "CopCheckNormal" {
    colors {
        "." none
        "w" 255 255 255
        "f"  85  85  85
        "s" 153 153 153
    }
    pixels {
        ".fffffffffff."
        "fsssssssssssf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        ".fffffffffff."
    }
}

resource 'cicn' 9128 "CopCheckChecked" {
    colors {
        "." none
        "w" 255 255 255
        "f"  85  85  85
        "s" 153 153 153
        "m"   0   0 136
    }
    pixels {
        ".fffffffffff."
        "fsssssssssssf"
        "fswwwwwwwwwwf"
        "fswwwwwwwmmwf"
        "fswwwwwwmmmwf"
        "fsmmwwwmmmwwf"
        "fsmmmwmmmwwwf"
        "fswmmmmmwwwwf"
        "fswwmmmwwwwwf"
        "fswwwmwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        ".fffffffffff."
    }
}

resource 'cicn' 9129 "CopCheckMixed" {
    colors {
        "." none
        "w" 255 255 255
        "f"  85  85  85
        "s" 153 153 153
        "m"   0   0 136
    }
    pixels {
        ".fffffffffff."
        "fsssssssssssf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswmmmmmmmwwf"
        "fswmmmmmmmwwf"
        "fswmmmmmmmwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        ".fffffffffff."
    }
}

resource 'cicn' 9130 "CopCheckPushedNormal" {
    colors {
        "." none
        "f"  85  85  85
        "s" 153 153 153
        "p" 204 204 255
    }
    pixels {
        ".fffffffffff."
        "fsssssssssssf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        ".fffffffffff."
    }
}

resource 'cicn' 9131 "CopCheckPushedChecked" {
    colors {
        "." none
        "f"  85  85  85
        "s" 153 153 153
        "m"   0   0 136
        "p" 204 204 255
    }
    pixels {
        ".fffffffffff."
        "fsssssssssssf"
        "fsppppppppppf"
        "fspppppppmmpf"
        "fsppppppmmmpf"
        "fsmmpppmmmppf"
        "fsmmmpmmmpppf"
        "fspmmmmmppppf"
        "fsppmmmpppppf"
        "fspppmppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        ".fffffffffff."
    }
}

resource 'cicn' 9132 "CopCheckPushedMixed" {
    colors {
        "." none
        "f"  85  85  85
        "s" 153 153 153
        "m"   0   0 136
        "p" 204 204 255
    }
    pixels {
        ".fffffffffff."
        "fsssssssssssf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fspmmmmmmmppf"
        "fspmmmmmmmppf"
        "fspmmmmmmmppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        ".fffffffffff."
    }
}

resource 'cicn' 9133 "CopCheckDisabledNormal" {
    colors {
        "." none
        "s" 153 153 153
        "d" 238 238 238
        "e" 187 187 187
    }
    pixels {
        ".sssssssssss."
        "seeeeeeeeeees"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        ".sssssssssss."
    }
}

resource 'cicn' 9134 "CopCheckDisabledChecked" {
    colors {
        "." none
        "s" 153 153 153
        "d" 238 238 238
        "e" 187 187 187
    }
    pixels {
        ".sssssssssss."
        "seeeeeeeeeees"
        "sedddddddddds"
        "sedddddddssds"
        "seddddddsssds"
        "sessdddsssdds"
        "sesssdsssddds"
        "sedsssssdddds"
        "seddsssddddds"
        "sedddsdddddds"
        "sedddddddddds"
        "sedddddddddds"
        ".sssssssssss."
    }
}

resource 'cicn' 9135 "CopCheckDisabledMixed" {
    colors {
        "." none
        "s" 153 153 153
        "d" 238 238 238
        "e" 187 187 187
    }
    pixels {
        ".sssssssssss."
        "seeeeeeeeeees"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedsssssssdds"
        "sedsssssssdds"
        "sedsssssssdds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        ".sssssssssss."
    }
}

resource 'cicn' 9136 "CopRadioNormal" {
    colors {
        "." none
        "w" 255 255 255
        "f"  85  85  85
        "s" 153 153 153
    }
    pixels {
        "....fffff...."
        "..ffsssssff.."
        ".fsswwwwwwwf."
        ".fswwwwwwwwf."
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fswwwwwwwwwwf"
        "fwwwwwwwwwwwf"
        ".fwwwwwwwwwf."
        ".fwwwwwwwwwf."
        "..ffwwwwwff.."
        "....fffff...."
    }
}

resource 'cicn' 9137 "CopRadioChecked" {
    colors {
        "." none
        "w" 255 255 255
        "f"  85  85  85
        "s" 153 153 153
        "m"   0   0 136
    }
    pixels {
        "....fffff...."
        "..ffsssssff.."
        ".fsswwwwwwwf."
        ".fswwwwwwwwf."
        "fswwwmmmwwwwf"
        "fswwmmmmmwwwf"
        "fswwmmmmmwwwf"
        "fswwmmmmmwwwf"
        "fwwwwmmmwwwwf"
        ".fwwwwwwwwwf."
        ".fwwwwwwwwwf."
        "..ffwwwwwff.."
        "....fffff...."
    }
}

resource 'cicn' 9138 "CopRadioMixed" {
    colors {
        "." none
        "w" 255 255 255
        "f"  85  85  85
        "s" 153 153 153
        "m"   0   0 136
    }
    pixels {
        "....fffff...."
        "..ffsssssff.."
        ".fsswwwwwwwf."
        ".fswwwwwwwwf."
        "fswwwwwwwwwwf"
        "fswwmmmmmwwwf"
        "fswwmmmmmwwwf"
        "fswwmmmmmwwwf"
        "fwwwwwwwwwwwf"
        ".fwwwwwwwwwf."
        ".fwwwwwwwwwf."
        "..ffwwwwwff.."
        "....fffff...."
    }
}

resource 'cicn' 9139 "CopRadioPushedNormal" {
    colors {
        "." none
        "f"  85  85  85
        "s" 153 153 153
        "p" 204 204 255
    }
    pixels {
        "....fffff...."
        "..ffsssssff.."
        ".fsspppppppf."
        ".fsppppppppf."
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fsppppppppppf"
        "fpppppppppppf"
        ".fpppppppppf."
        ".fpppppppppf."
        "..ffpppppff.."
        "....fffff...."
    }
}

resource 'cicn' 9140 "CopRadioPushedChecked" {
    colors {
        "." none
        "f"  85  85  85
        "s" 153 153 153
        "m"   0   0 136
        "p" 204 204 255
    }
    pixels {
        "....fffff...."
        "..ffsssssff.."
        ".fsspppppppf."
        ".fsppppppppf."
        "fspppmmmppppf"
        "fsppmmmmmpppf"
        "fsppmmmmmpppf"
        "fsppmmmmmpppf"
        "fppppmmmppppf"
        ".fpppppppppf."
        ".fpppppppppf."
        "..ffpppppff.."
        "....fffff...."
    }
}

resource 'cicn' 9141 "CopRadioPushedMixed" {
    colors {
        "." none
        "f"  85  85  85
        "s" 153 153 153
        "m"   0   0 136
        "p" 204 204 255
    }
    pixels {
        "....fffff...."
        "..ffsssssff.."
        ".fsspppppppf."
        ".fsppppppppf."
        "fsppppppppppf"
        "fsppmmmmmpppf"
        "fsppmmmmmpppf"
        "fsppmmmmmpppf"
        "fpppppppppppf"
        ".fpppppppppf."
        ".fpppppppppf."
        "..ffpppppff.."
        "....fffff...."
    }
}

resource 'cicn' 9142 "CopRadioDisabledNormal" {
    colors {
        "." none
        "s" 153 153 153
        "d" 238 238 238
        "e" 187 187 187
    }
    pixels {
        "....sssss...."
        "..sseeeeess.."
        ".seeddddddds."
        ".sedddddddds."
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sedddddddddds"
        "sddddddddddds"
        ".sddddddddds."
        ".sddddddddds."
        "..ssdddddss.."
        "....sssss...."
    }
}

resource 'cicn' 9143 "CopRadioDisabledChecked" {
    colors {
        "." none
        "s" 153 153 153
        "d" 238 238 238
        "e" 187 187 187
    }
    pixels {
        "....sssss...."
        "..sseeeeess.."
        ".seeddddddds."
        ".sedddddddds."
        "sedddsssdddds"
        "seddsssssddds"
        "seddsssssddds"
        "seddsssssddds"
        "sddddsssdddds"
        ".sddddddddds."
        ".sddddddddds."
        "..ssdddddss.."
        "....sssss...."
    }
}

resource 'cicn' 9144 "CopRadioDisabledMixed" {
    colors {
        "." none
        "s" 153 153 153
        "d" 238 238 238
        "e" 187 187 187
    }
    pixels {
        "....sssss...."
        "..sseeeeess.."
        ".seeddddddds."
        ".sedddddddds."
        "sedddddddddds"
        "seddsssssddds"
        "seddsssssddds"
        "seddsssssddds"
        "sddddddddddds"
        ".sddddddddds."
        ".sddddddddds."
        "..ssdddddss.."
        "....sssss...."
    }
}

# The marks of owner-drawn menu items, found by name: a check, a bullet and
# the mixed state, 13 x 13 with only the glyph opaque, so the row's colour
# shows around it and the selected and disabled forms (the silhouette in
# white or shaded) take the glyph's shape.
# The check mark.
resource 'cicn' 9145 "WinCheck" {
    colors {
        "." none
        "k"   0   0   0
    }
    pixels {
        "............."
        "............."
        "............."
        "...........k."
        "..........kk."
        "...k.....kkk."
        "...kk...kkk.."
        "...kkk.kkk..."
        "....kkkkk...."
        ".....kkk....."
        "......k......"
        "............."
        "............."
    }
}

# The bullet.
resource 'cicn' 9146 "WinBullet" {
    colors {
        "." none
        "k"   0   0   0
    }
    pixels {
        "............."
        "............."
        "............."
        "............."
        ".....kkk....."
        "....kkkkk...."
        "....kkkkk...."
        "....kkkkk...."
        ".....kkk....."
        "............."
        "............."
        "............."
        "............."
    }
}

# The mixed state.
resource 'cicn' 9147 "WinMixed" {
    colors {
        "." none
        "k"   0   0   0
    }
    pixels {
        "............."
        "............."
        "............."
        "............."
        "............."
        "...kkkkkkk..."
        "...kkkkkkk..."
        "............."
        "............."
        "............."
        "............."
        "............."
        "............."
    }
}

# The cell of the pattern menus that stands for no pattern: a white box
# crossed out in red, 16 x 12 in the normal menu and 12 x 10 in the small one.
# Normal size.
resource 'cicn' 9016 {
    colors {
        "k"   0   0   0
        "w" 255 255 255
        "r" 255   0   0
    }
    pixels {
        "kkkkkkkkkkkkkkkk"
        "kwwwwwwwwwwwwrrk"
        "kwwwwwwwwwwwrrwk"
        "kwwwwwwwwwrrrwwk"
        "kwwwwwwwwrrwwwwk"
        "kwwwwwwwrrwwwwwk"
        "kwwwwwrrwwwwwwwk"
        "kwwwwrrwwwwwwwwk"
        "kwwrrrwwwwwwwwwk"
        "kwrrwwwwwwwwwwwk"
        "krrwwwwwwwwwwwwk"
        "kkkkkkkkkkkkkkkk"
    }
}

# Small size.
resource 'cicn' 9017 {
    colors {
        "k"   0   0   0
        "w" 255 255 255
        "r" 255   0   0
    }
    pixels {
        "kkkkkkkkkkkk"
        "kwwwwwwwwrrk"
        "kwwwwwwwrrwk"
        "kwwwwwwrrwwk"
        "kwwwwwrrwwwk"
        "kwwwrrwwwwwk"
        "kwwrrwwwwwwk"
        "kwrrwwwwwwwk"
        "krrwwwwwwwwk"
        "kkkkkkkkkkkk"
    }
}

