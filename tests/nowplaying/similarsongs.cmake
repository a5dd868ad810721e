# Play next from the suggestions, the control row and the device lists, on the real controller.
lumora_add_test(similarsongs AREA nowplaying)
