# The test image of QuickTime's compression dialog: a 32 x 32 version 2
# picture, a light blue square with a dark blue disc in its middle. Stored
# big-endian, as a picture file holds it.
resource 'PICT' kPictCompressionSample = 9000 {
    hex "005C 0000 0000 0020 0020"             # size 92, frame 0, 0, 32, 32
    hex "0011 02FF"                            # version 2
    hex "0C00 FFFE 0000 0048 0000 0048 0000"   # header: 72 dpi
    hex "0000 0000 0020 0020 0000 0000"        #   source rectangle, reserved
    hex "001E"                                 # default highlight
    hex "0001 000A 0000 0000 0020 0020"        # clip to the frame
    hex "001A 8000 C000 FFFF"                  # light blue
    hex "0031 0000 0000 0020 0020"             # paint the square
    hex "001A 0000 0000 8000"                  # dark blue
    hex "0051 0008 0008 0018 0018"             # paint the disc
    hex "00FF"                                 # end
}
