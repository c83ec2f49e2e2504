/*
 * Opens a 1280 x 720 window with a GL context and draws the same static quad on each call. A
 * caller runs open() once and calls frame() only after it returned true. The destructor releases
 * whatever open() got as far as creating, so a failed open() needs no clean-up by the caller.
 */
#pragma once
// The yardstick the window figures are read against: SDL's window and a GL 3.3 core context, one
// shader, one quad; nothing of ours. Used in-process by bench_window.cpp and as a program of its
// own (countertop_bare) for the figures only a whole process has: start-up and peak memory.
#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <utility>

namespace ct {

class BareLoop {
public:
    bool open(std::string& why) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(why);
        // Set only after SDL accepted the subsystem, so the destructor's quit balances a
        // successful init and nothing else.
        m_video = true;
        // SDL reads these attributes when it creates the window and context, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window =
            SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_OPENGL);
        if (!m_window) return fail(why);
        m_gl = SDL_GL_CreateContext(m_window);
        if (!m_gl) return fail(why);
        // Interval 0 makes the swap not wait for vertical retrace; otherwise the display's refresh
        // rate would cap the figures.
        SDL_GL_SetSwapInterval(0);
        const char* vs = "#version 330 core\nlayout(location = 0) in vec2 p;\n"
                         "void main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fs = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.96, 0.64, 0.35, 1.0); }\n";
        m_program = glCreateProgram();
        for (auto [kind, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint s = glCreateShader(kind);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            glAttachShader(m_program, s);
            // The shader is only marked for deletion while attached, so linking still works and it
            // goes away with the program.
            glDeleteShader(s);
        }
        glLinkProgram(m_program);
        // Two triangles in clip space from -0.5 to 0.5: half of each axis, so 640 x 360 pixels in
        // the middle.
        const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
        glGenVertexArrays(1, &m_vao);
        glBindVertexArray(m_vao);
        glGenBuffers(1, &m_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        return true;
    }
    void frame() {
        SDL_Event e;
        // Drains the queue and discards the events; closing the window does not end the loop.
        while (SDL_PollEvent(&e)) {}
        glViewport(0, 0, 1280, 720);
        glClearColor(0.2f, 0.3f, 0.45f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(m_program);
        glBindVertexArray(m_vao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        SDL_GL_SwapWindow(m_window);
    }
    ~BareLoop() {
        // GL objects are deleted first because that needs the context, then the context, then its
        // window.
        if (m_gl) {
            glDeleteBuffers(1, &m_vbo);
            glDeleteVertexArrays(1, &m_vao);
            glDeleteProgram(m_program);
            SDL_GL_DeleteContext(m_gl);
        }
        if (m_window) SDL_DestroyWindow(m_window);
        if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    bool fail(std::string& why) {
        why = SDL_GetError();
        return false;
    }
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_gl = nullptr;
    GLuint m_program = 0, m_vao = 0, m_vbo = 0;
    bool m_video = false;
};

} // namespace ct
