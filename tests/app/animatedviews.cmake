lumora_add_test(animatedviews AREA app)
