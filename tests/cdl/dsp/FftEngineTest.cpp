// juce::dsp::FFT must run on FFTW: a build that quietly fell back to JUCE's own transform would
// still give spectra, only several times slower. FFTW planned as JUCE plans it (estimated, for
// unaligned data, in place) gives the same bits, which no other engine does.
#include <juce_dsp/juce_dsp.h>

#include <fftw3.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST (FftEngine, JuceTransformIsFftw)
{
    for (const int order : { 10, 13, 17 })
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const int size = 1 << order;

        std::mt19937 random (7);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        std::vector<float> juceData ((size_t) (2 * size));
        for (int i = 0; i < size; ++i)
            juceData[(size_t) i] = uniform (random);
        std::vector<float> fftwData (juceData);

        juce::dsp::FFT (order).performRealOnlyForwardTransform (juceData.data(), true);

        auto* bins = reinterpret_cast<fftwf_complex*> (fftwData.data());
        const auto plan = fftwf_plan_dft_r2c_1d (size, fftwData.data(), bins, FFTW_ESTIMATE | FFTW_UNALIGNED);
        fftwf_execute_dft_r2c (plan, fftwData.data(), bins);
        fftwf_destroy_plan (plan);

        int differing = 0;
        for (int i = 0; i < size + 2; ++i)
            differing += juceData[(size_t) i] != fftwData[(size_t) i];
        EXPECT_EQ (differing, 0);
    }
}
